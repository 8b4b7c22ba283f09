/*
 * Decides when fund values are asked for again and gathers from the shown entries what needs
 * refreshing. The schedule functions keep no state: the caller passes the time of the last ask,
 * and Shanghai clock times are turned into Unix milliseconds to compare with it.
 */
#include "model/FundRows.h"

#include <algorithm>

#include "quotes/StockInfo.h"
#include "rt/MarketTime.h"

namespace {

constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;

int64_t AtShanghai(TLocalTime day, int hm) {
  day.Hour = hm / 100;
  day.Min = hm % 100;
  day.Sec = day.MSec = 0;
  return ShanghaiWallToUnixMs(day);
}

}  // namespace

int64_t LatestFundRefreshMs(int64_t nowMs) {
  const TLocalTime now = MarketTime(TMarket::AShare, nowMs);
  const int hm = now.Hour * 100 + now.Min;
  // Searches from the latest time back: at 20:15 hm is 2015, so 2230 and 2100 are passed over and
  // 1930 is taken.
  for (auto it = kFundRefreshTimes.rbegin(); it != kFundRefreshTimes.rend(); ++it)
    if (*it <= hm) return AtShanghai(now, *it);
  return AtShanghai(MarketTime(TMarket::AShare, nowMs - kDayMs), kFundRefreshTimes.back());
}

int64_t NextFundRefreshMs(int64_t lastAskedMs, bool anyWithoutValue) {
  if (lastAskedMs == 0) return 0;
  int64_t next = 0;
  // The second day is needed after an ask at or past 22:30, when the next time is 09:00 tomorrow.
  for (int day = 0; day < 2 && next == 0; ++day) {
    const TLocalTime t = MarketTime(TMarket::AShare, lastAskedMs + day * kDayMs);
    for (int hm : kFundRefreshTimes) {
      const int64_t at = AtShanghai(t, hm);
      // An ask exactly at a refresh time counts as made for it, matching the strict comparison in
      // FundRefreshDue.
      if (at <= lastAskedMs) continue;
      next = at;
      break;
    }
  }
  if (anyWithoutValue) next = std::min(next, lastAskedMs + kFundRetryMs);
  return next;
}

bool FundRefreshDue(int64_t lastAskedMs, int64_t nowMs, bool anyWithoutValue) {
  if (lastAskedMs == 0) return true;
  if (anyWithoutValue && nowMs - lastAskedMs >= kFundRetryMs) return true;
  return lastAskedMs < LatestFundRefreshMs(nowMs);
}

TShownRows ShownRowsOf(const TShowStockList& list) {
  TShownRows rows;
  int count = 0;
  for (const auto& item : list.StockList) {
    if (!list.Shows(*item)) continue;
    // Hidden entries were skipped above and do not use up the limit.
    if (count++ == MaxShowStockCount) break;
    if (item->IsFund()) {
      rows.Funds = true;
      rows.FundWithoutValue = rows.FundWithoutValue || !item->GetResult;
    } else {
      rows.StockMarkets[static_cast<size_t>(item->Market())] = true;
    }
  }
  return rows;
}

std::string NavDateText(const TStockInfo& item) {
  // The parser keeps only dates of the form yyyy-MM-dd.
  return item.NavDate.size() == 10 ? item.NavDate.substr(5) : "";
}

std::string PriceCellText(const TStockInfo& item) {
  const std::string date = NavDateText(item);
  return date.empty() ? item.CurPrice : item.CurPrice + " " + date;
}
