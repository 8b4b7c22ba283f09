/*
 * Keeps the last extended-hours quote of each US row and turns it into tooltip text. NextDue names
 * one code to fetch, and Put stores the result with its tick, so the next call can move on to
 * another row. Shown filters by session, and ExtendedTipsOf builds the tips from it.
 */
#include "model/ExtendedHours.h"

#include <cstdio>

#include "model/QuoteRow.h"
#include "quotes/StockInfo.h"
#include "rt/Market.h"

TExtendedSession UsExtendedSessionAt(const TLocalTime& t, bool closedDay) {
  if (closedDay || t.DayOfWeek == 0 || t.DayOfWeek == 6) return TExtendedSession::None;
  // 09:30 becomes 930. Both ranges exclude their end, so 09:30 and 20:00 belong to no extended
  // session.
  const int hm = t.Hour * 100 + t.Min;
  if (hm >= 400 && hm < 930) return TExtendedSession::PreMarket;
  if (hm >= 1600 && hm < 2000) return TExtendedSession::AfterHours;
  return TExtendedSession::None;
}

const char* ExtendedSessionName(TExtendedSession session) {
  switch (session) {
    case TExtendedSession::PreMarket:
      return "盘前";
    case TExtendedSession::AfterHours:
      return "盘后";
    case TExtendedSession::None:
      break;
  }
  return "";
}

std::string ExtendedQuoteText(const TExtendedQuote& quote) {
  char price[32];
  // Below 10 the price has three decimals: 9.5 shows as "9.500", 10 as "10.00".
  std::snprintf(price, sizeof price, "%.*f", quote.Last < 10 ? 3 : 2, quote.Last);
  std::string text = std::string(ExtendedSessionName(quote.Session)) + " " + price;
  if (!quote.Change.empty()) text += " " + quote.Change;
  if (!quote.ChangePct.empty()) text += " " + quote.ChangePct + "%";
  // "2026-10-28 04:13:52": the hours and minutes.
  if (quote.Time.size() == 19) text += " (美东 " + quote.Time.substr(11, 5) + ")";
  return text;
}

std::string TExtendedQuotes::NextDue(const TShowStockList& list, TExtendedSession session,
                                     uint32_t nowTick) const {
  if (session == TExtendedSession::None) return "";
  for (const auto& item : list.StockList) {
    if (!list.Shows(*item) || item->Market() != TMarket::US) continue;
    // A row without a request code is passed over, so it cannot hold up those behind it.
    if (MinuteRequestCode(item->StockNum, item->QuoteCode).empty()) continue;
    // A row never fetched is due at once. With FetchedTick 4294967290 and nowTick 10, the age is
    // 16 ms.
    auto it = FRows.find(item->StockNum);
    // Unsigned difference: right across the tick count's wrap.
    if (it == FRows.end() || nowTick - it->second.FetchedTick >= MinFetchGapMs)
      return item->StockNum;
  }
  return "";
}

void TExtendedQuotes::Put(const std::string& stockNum, const TMinuteLine& line, uint32_t nowTick) {
  // Stored even when Extended is empty, since the tick is what makes NextDue wait before asking
  // again.
  FRows[stockNum] = TRow{line.Extended, nowTick};
}

const TExtendedQuote* TExtendedQuotes::Shown(const std::string& stockNum,
                                             TExtendedSession session) const {
  if (session == TExtendedSession::None) return nullptr;
  auto it = FRows.find(stockNum);
  if (it == FRows.end() || !it->second.Quote || it->second.Quote->Session != session)
    return nullptr;
  // Points into FRows, so it must not be kept across a Put for this code or a Prune.
  return &*it->second.Quote;
}

void TExtendedQuotes::Prune(const TShowStockList& list) {
  std::erase_if(FRows, [&list](const auto& row) {
    const TStockInfo* item = list.GetStockInfoItem(row.first);
    // A hidden entry loses its fetch tick as well, so it is due again as soon as it is shown.
    return item == nullptr || !list.Shows(*item);
  });
}

std::vector<std::string> ExtendedTipsOf(const std::vector<TQuoteRow>& rows,
                                        const TExtendedQuotes& quotes, TExtendedSession session) {
  std::vector<std::string> tips;
  bool any = false;
  for (const TQuoteRow& row : rows) {
    const TExtendedQuote* quote =
        row.Kind == TRowKind::Entry && row.Quoted ? quotes.Shown(row.StockNum, session) : nullptr;
    // Rows without a quote get an empty string, which keeps the tips at the same indices as the
    // rows.
    tips.push_back(quote != nullptr ? ExtendedQuoteText(*quote) : "");
    any = any || quote != nullptr;
  }
  if (!any) tips.clear();
  return tips;
}
