/*
 * Judges from the dates of quotes whether a market is closed today, with one record per market
 * that counts only for its own date. The caller asks ProbeDue, reports ProbeSent and hands the
 * quote's date to ProbeAnswered, whose verdict ClosedByQuotes returns.
 */
#include "model/MarketDayCheck.h"

namespace {

// Turns hhmm into minutes of the day: 930 gives 9 x 60 + 30 = 570.
int Minutes(int hm) {
  return hm / 100 * 60 + hm % 100;
}

}  // namespace

TMarketDayCheck::TDay& TMarketDayCheck::Day(TMarket market, const TLocalTime& t) {
  TDay& day = FDays[static_cast<size_t>(market)];
  if (day.Ymd != Ymd(t)) day = TDay{Ymd(t)};
  return day;
}

const TMarketDayCheck::TDay* TMarketDayCheck::DayOf(TMarket market, const TLocalTime& t) const {
  const TDay& day = FDays[static_cast<size_t>(market)];
  return day.Ymd == Ymd(t) ? &day : nullptr;
}

bool TMarketDayCheck::ProbeDue(TMarket market, const TLocalTime& t,
                               const TMarketHours& hours) const {
  const int now = t.Hour * 60 + t.Min;
  const int close = Minutes(hours.Close2 != 0 ? hours.Close2 : hours.Close1);
  if (now < Minutes(hours.Open1) + kFirstProbeMin || now >= close) return false;
  const TDay* day = DayOf(market, t);
  if (day == nullptr) return true;
  // A closed verdict does not end the probing, only a traded one does, so a late first quote can
  // still reverse it.
  return !day->Traded && (day->LastProbeMin < 0 || now - day->LastProbeMin >= kProbeSpacingMin);
}

void TMarketDayCheck::ProbeSent(TMarket market, const TLocalTime& t) {
  Day(market, t).LastProbeMin = t.Hour * 60 + t.Min;
}

void TMarketDayCheck::ProbeAnswered(TMarket market, const TLocalTime& t, int quoteYmd) {
  if (quoteYmd == 0) return;
  TDay& day = Day(market, t);
  day.Traded = quoteYmd >= day.Ymd;
  day.Closed = !day.Traded;
}

bool TMarketDayCheck::ClosedByQuotes(TMarket market, const TLocalTime& t) const {
  const TDay* day = DayOf(market, t);
  return day != nullptr && day->Closed;
}
