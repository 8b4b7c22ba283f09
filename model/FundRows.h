// Fund entries (IsFundStockNum) in the quote window without the window: when their official
// net values are asked for again, and how a value shows with its date. A fund's value changes
// once a trading day, published in the evening (a few late or foreign-market funds the next
// morning), so fund rows are asked a few times a day, on the Shanghai clock, instead of at
// every refresh of the quotes; the value is never shown as a live price: its date goes with it.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "rt/Market.h"

class TShowStockList;
class TStockInfo;

// The times of the Shanghai day (hours * 100 + minutes) after which the fund rows are asked
// again: in the morning for values published overnight, and three times in the evening, when
// the day's values come out.
inline constexpr std::array<int, 4> kFundRefreshTimes = {900, 1930, 2100, 2230};
// A fund row without a value (a failed first ask) is asked again after this long.
inline constexpr int64_t kFundRetryMs = 60 * 1000;

// The latest instant, at or before nowMs, that is one of kFundRefreshTimes on the Shanghai
// clock (today's or, before the first, yesterday's last).
int64_t LatestFundRefreshMs(int64_t nowMs);
// The instant from which FundRefreshDue holds: the first refresh time after lastAskedMs (or,
// with a row without a value, kFundRetryMs after it when that comes first); 0 when never asked.
int64_t NextFundRefreshMs(int64_t lastAskedMs, bool anyWithoutValue);
// Whether the fund rows are due at nowMs: never asked (lastAskedMs 0), asked before the
// latest refresh time, or a row without a value and kFundRetryMs since the last ask.
bool FundRefreshDue(int64_t lastAskedMs, int64_t nowMs, bool anyWithoutValue);

// The entries the window shows (the visible ones, at most MaxShowStockCount): whether a fund
// is among them, whether one of those has no value yet, and the markets of the others (the
// stocks and indices, refreshed in their sessions).
struct TShownRows {
  bool Funds = false;
  bool FundWithoutValue = false;
  TMarketFlags StockMarkets{};
};
TShownRows ShownRowsOf(const TShowStockList& list);

// A fund value's date as a row shows it beside the value: "11-17" of "2026-11-17"; empty for
// an entry without one.
std::string NavDateText(const TStockInfo& item);
// The price cell of a row: a fund's net value with its date, "0.9510 11-17"; else the price.
std::string PriceCellText(const TStockInfo& item);
