// The quote window's rules without the window: the columns, the colours, the refresh
// schedule, the first-run condition and the position clamp (the rows: QuoteRow.h). Plain C++, so
// tests reach them directly.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rt/Clock.h"
#include "rt/Market.h"
#include "rt/RTText.h"  // ParseIntOr, which reads the stored numbers of the window

class TShowStockList;
class TShowMode;
class THoldings;

// The columns in display order: the four quote columns, then the change amount, the holding's
// columns, a US entry's extended-hours quote and the day's trading figures (each switched on in
// the display settings).
enum TQuoteColumn {
  Col_Code = 0,
  Col_Name = 1,
  Col_Price = 2,
  Col_ZF = 3,
  Col_Change = 4,     // 涨跌额: price - previous close
  Col_Quantity = 5,   // 持仓: shares held
  Col_TodayGain = 6,  // 今日盈亏: quantity x change
  Col_TotalGain = 7,  // 持仓盈亏: quantity x (price - cost)
  Col_GainRate = 8,   // 收益率: (price - cost) / cost
  Col_Extended = 9,   // 盘前/盘后: a US entry's pre-market or after-hours price and change
  // The day's trading figures of the full quote record (model/DayFigures.h).
  Col_Volume = 10,     // 成交量
  Col_Amount = 11,     // 成交额
  Col_Turnover = 12,   // 换手率
  Col_Amplitude = 13,  // 振幅
  Col_Count = 14
};
inline constexpr size_t kColumnCount = Col_Count;
using TColumnTexts = std::array<std::string, kColumnCount>;
// The line colours of each column (see ColumnColorsOf, QuoteRow.h).
using TColumnColors = std::array<std::vector<uint32_t>, kColumnCount>;

// How the money of holdings enters the columns.
struct TMoneyView {
  const THoldings* Holdings = nullptr;  // none: the holding's columns stay empty
  bool Hidden = false;                  // quantities and money as kMaskedMoney (Holdings.h)
  // One "合计" line per currency of the shown holdings under the rows, its label in
  // TotalLabelColumn.
  bool TotalLines = false;
  TQuoteColumn TotalLabelColumn = Col_Name;
  // Codes without names: the name column holds the aliases the user gave, nothing else.
  bool NamesHidden = false;
};
// The money view of the display settings: total lines when a gain column is shown (the rows
// have them once a shown entry has a holding), labelled in the first shown of code, name and
// price (else the name column).
TMoneyView MoneyViewOf(const TShowMode& mode, const THoldings* holdings);
// Whether the column is switched on in the display settings.
bool ColumnShown(const TShowMode& mode, TQuoteColumn column);

// Line break inside a column text.
inline constexpr const char* kColumnBreak = "<br>";

// The label of a total line, followed by its currency: "合计 CNY".
inline constexpr const char* kTotalLabel = "合计";

// The mark after the name of an entry whose price alert fired today.
inline constexpr const char* kAlertMark = "\u2691";  // ⚑

// The header cells of the columns ("代码", "名称", ...).
const TColumnTexts& ColumnHeaders();

// The choices of the up/down colours (TShowMode::UpDownColor).
enum TUpDownColor { UpDown_None = 0, UpDown_RedUp = 1, UpDown_GreenUp = 2 };
inline constexpr uint32_t kUpDownRed = 0xE02020;
inline constexpr uint32_t kUpDownGreen = 0x009A3E;

// The contrast ratio of two colours (0xRRGGBB), 1 to 21, from their relative luminance as
// WCAG 2 defines both (sRGB channels linearised, 0.2126 R + 0.7152 G + 0.0722 B).
double ContrastRatio(uint32_t a, uint32_t b);
// Lines of a closed market are faded toward the background by at most this share, and never
// below kMinDimContrast against it.
inline constexpr double kDimFade = 0.55;
inline constexpr double kMinDimContrast = 3.0;
// The colour a line of a closed market is drawn in: color blended toward background by
// kDimFade, or by less when that would leave less than kMinDimContrast; a colour that has
// less than that already (red on a dark background) is moved toward black or white, away
// from the background, just as far as reaches it. The result never has less.
uint32_t DimmedColor(uint32_t color, uint32_t background);
// The colour itself when it has at least kMinDimContrast against the background, else moved
// toward black or white just as far as reaches it (red or green on a dark background).
uint32_t LegibleColor(uint32_t color, uint32_t background);

// The change in percent as every view shows it (the window, --print, the tray's tooltip): the
// text the quote service sent and "%" ("-0.39%", "1.05%", "0.00%"); no sign is added.
std::string ChangePercentText(const std::string& change);
// The sign of a change text as the quote services give it ("-0.39", "1.05", "0.00"): -1, 0
// or 1; text without a digit other than 0 counts as 0.
int ChangeSign(const std::string& change);
// The colour of a row's price and change: 0 for the normal text colour, else 0xRRGGBB.
uint32_t UpDownColorFor(int choice, const std::string& change);
// The quote window's timer ticks every kRefreshTickMs; a refresh falls due at the tick nearest
// refreshTime seconds after the previous one started (the timer is restarted when a refresh
// starts, so that its ticks fall on whole seconds from that start).
inline constexpr uint32_t kRefreshTickMs = 1000;
// Whether the refresh interval allows a refresh now: never in notice mode, not before the tick
// nearest refreshTime seconds after lastStartTick, the tick count at which the previous refresh
// started (tick counts wrap): a tick that arrives a few milliseconds early still refreshes, so a
// 3 s setting refreshes every 3 s, not every 4.
bool RefreshIntervalPassed(bool noticeMode, uint32_t nowTick, uint32_t lastStartTick,
                           int refreshTime);

// What the last refresh of the list failed with, for the tooltip: "网络错误：<the error's own
// message>" for a network error, else the list's LastError ("服务端异常", "未找到匹配项", a
// source's own text); empty when it succeeded.
std::string RefreshFailureText(const TShowStockList& list);

// Whether an entry the window shows holds a quote (of the last refresh, or a kept one): until
// one does, the window shows the waiting rows (TRowOptions::Waiting: codes and names with "--").
bool AnyQuoteShown(const TShowStockList& list);

// The markets of the entries the window shows (the rows of TRowOptions::Waiting: the visible
// ones, at most MaxShowStockCount).
TMarketFlags MarketsShown(const TShowStockList& list);

// Whether the watch list is still the untouched default list: exactly 000001 then 399001.
bool IsDefaultWatchList(const TShowStockList& list);

// One coordinate of the window kept inside the work area: at most areaStart + areaSize -
// windowSize, then at least areaStart + 10 (the lower bound wins for a window larger than
// the area).
int ClampToWorkArea(int pos, int areaStart, int areaSize, int windowSize);
