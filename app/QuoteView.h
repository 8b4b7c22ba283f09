// The quote window's rules without the window: the column texts, the refresh schedule, the
// first-run condition and the position clamp. Plain C++, so tests reach them directly.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "rt/Clock.h"
#include "rt/RTText.h"  // ParseIntOr, which reads the stored numbers of the window

class TShowStockList;

// The four columns in display order.
enum TQuoteColumn { Col_Code = 0, Col_Name = 1, Col_Price = 2, Col_ZF = 3 };
using TColumnTexts = std::array<std::string, 4>;

// Line break inside a column text.
inline constexpr const char* kColumnBreak = "<br>";

// The header cells of the four columns.
const TColumnTexts& ColumnHeaders();

// The column texts for the visible entries with a result, in list order, "<br>"-separated,
// under the header cells when showHead is set.
TColumnTexts ComposeColumnTexts(const TShowStockList& list, bool showHead);

// Whether the one-second timer refreshes now: never in notice mode, not before refreshTime
// seconds since the last successful fetch (tick counts wrap), only from 09:00 to 15:59, and
// after a first success only in the trading sessions 09:11-11:34 and 12:56-15:04.
bool ShouldRefresh(bool noticeMode, uint32_t nowTick, uint32_t lastGetTime, int refreshTime,
                   const TLocalTime& now);

// Whether the watch list is still the untouched default list: exactly 000001 then 399001.
bool IsDefaultWatchList(const TShowStockList& list);

// One coordinate of the window kept inside the work area: at most areaStart + areaSize -
// windowSize, then at least areaStart + 10 (the lower bound wins for a window larger than
// the area).
int ClampToWorkArea(int pos, int areaStart, int areaSize, int windowSize);
