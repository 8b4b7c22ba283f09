/*
 * Decides a market's state in layers: the calendar rules out closed days first, then an attached
 * day check rules out days without quotes, and only then is the time of day compared with the
 * session hours. Callers pass times of the market's own clock; CalendarGapText converts from Unix
 * time itself. The calendars and the check are held by pointer, and asking for a phase can write a
 * log line about an uncovered year.
 */
#include "model/MarketState.h"

#include <algorithm>

#include <cstdio>
#include <map>

#include "model/MarketDayCheck.h"
#include "rt/MarketTime.h"

namespace {

// Packed times compare correctly but do not subtract: 1300 - 1130 is 170, while 780 - 690 gives
// the true 90 minutes.
int Minutes(int hm) {
  return hm / 100 * 60 + hm % 100;
}

// The last close of the day.
int DayClose(const TMarketHours& h) {
  return h.Close2 != 0 ? h.Close2 : h.Close1;
}

const char* PhaseText(TMarketPhase phase) {
  switch (phase) {
    case TMarketPhase::Trading:
      return "交易中";
    case TMarketPhase::Lunch:
      return "午休";
    case TMarketPhase::ClosedByQuotes:
      return "休市（据行情时间）";
    case TMarketPhase::Closed:
      break;
  }
  return "休市";
}

}  // namespace

TMarketHours MarketHoursOn(TMarket market, int earlyCloseHm) {
  TMarketHours h{};
  switch (market) {
    case TMarket::AShare:
      h = {915, 1130, 1300, 1500};
      break;
    case TMarket::HongKong:
      h = {930, 1200, 1300, 1600};
      break;
    case TMarket::US:
      h = {930, 1600, 0, 0};
      break;
  }
  if (earlyCloseHm == 0) return h;
  // An early close ends the session it falls in; a later session of the day is dropped.
  if (earlyCloseHm <= h.Close1 || h.Close2 == 0) {
    h.Close1 = std::min(h.Close1, earlyCloseHm);
    // Zeroing both makes this a single-session day for the functions below: Hong Kong with 1200
    // equals Close1, so 12:00 is then Closed rather than Lunch.
    h.Open2 = h.Close2 = 0;
  } else {
    h.Close2 = std::min(h.Close2, earlyCloseHm);
  }
  return h;
}

// Sessions are half-open: for A-shares 1129 is Trading, 1130 already Lunch, 1300 Trading again and
// 1500 Closed.
TMarketPhase PhaseAt(const TMarketHours& h, int hm) {
  if (hm >= h.Open1 && hm < h.Close1) return TMarketPhase::Trading;
  if (h.Close2 == 0) return TMarketPhase::Closed;
  if (hm >= h.Open2 && hm < h.Close2) return TMarketPhase::Trading;
  if (hm >= h.Close1 && hm < h.Open2) return TMarketPhase::Lunch;
  return TMarketPhase::Closed;
}

bool InRefreshHours(const TMarketHours& h, int hm, bool afterSuccess) {
  const int m = Minutes(hm);
  // Before a success both ends widen to whole hours: a US early close at 1300 is 780 minutes, and
  // 780 / 60 * 60 + 60 = 840, so 13:59 still counts and 14:00 does not.
  if (!afterSuccess)
    return m >= Minutes(h.Open1 / 100 * 100) && m < Minutes(DayClose(h)) / 60 * 60 + 60;
  constexpr int kMargin = 4;
  auto within = [&](int open, int close) {
    return m >= Minutes(open) - kMargin && m <= Minutes(close) + kMargin;
  };
  return within(h.Open1, h.Close1) || (h.Close2 != 0 && within(h.Open2, h.Close2));
}

std::string MarketStateText(const std::vector<std::pair<TMarket, TMarketPhase>>& markets,
                            bool hasUpdate, const TLocalTime& lastUpdate,
                            const std::string& failure) {
  std::string text;
  for (const auto& [market, phase] : markets)
    text += (text.empty() ? "" : " · ") + std::string(MarketName(market)) + " " + PhaseText(phase);
  if (text.empty()) text = PhaseText(TMarketPhase::Closed);
  if (!failure.empty()) text += " · " + failure;
  if (!hasUpdate) return text + " · 尚未更新";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d %02d:%02d:%02d", lastUpdate.Month, lastUpdate.Day,
                lastUpdate.Hour, lastUpdate.Min, lastUpdate.Sec);
  return text + (failure.empty() ? " · 更新于 " : " · 行情停留在 ") + buf;
}

TMarketState::TMarketState(TLogSink log)
    : TMarketState(TTradingCalendar::Builtin(TMarket::AShare), std::move(log)) {}

// The pointers must stand in the order of TMarket's values, since Calendar indexes the array with
// the cast enum. The given calendar is kept by address and must outlive this object.
TMarketState::TMarketState(const TTradingCalendar& ashareCalendar, TLogSink log)
    : FCalendars{&ashareCalendar, &TTradingCalendar::Builtin(TMarket::HongKong),
                 &TTradingCalendar::Builtin(TMarket::US)},
      FLog(std::move(log)) {
  if (!FLog) FLog = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

bool TMarketState::IsClosedDay(TMarket market, const TLocalTime& t) {
  const TTradingCalendar& cal = Calendar(market);
  // A reference, so that setting it sticks. The flag is per market, not per year: a second
  // uncovered year stays silent.
  bool& logged = FEndLogged[Index(market)];
  if (!cal.Covers(t.Year) && !logged) {
    logged = true;
    FLog(std::string("quovix: ") + MarketName(market) + "交易日历未收录 " + std::to_string(t.Year) +
         " 年（收录至 " + std::to_string(cal.LastYear()) + " 年），该年按无节假日处理");
  }
  return cal.IsClosedDay(t);
}

TMarketHours TMarketState::HoursOn(TMarket market, const TLocalTime& t) const {
  return MarketHoursOn(market, Calendar(market).EarlyCloseHm(t.Year, t.Month, t.Day));
}

TMarketPhase TMarketState::Phase(TMarket market, const TLocalTime& t) {
  if (IsClosedDay(market, t)) return TMarketPhase::Closed;
  // Asked after the calendar, so a weekend reads as plain Closed and ClosedByQuotes is left to
  // calendar trading days.
  if (FDayCheck != nullptr && FDayCheck->ClosedByQuotes(market, t))
    return TMarketPhase::ClosedByQuotes;
  return PhaseAt(HoursOn(market, t), t.Hour * 100 + t.Min);
}

// The order of the tests keeps ProbeDue to calendar trading days, as it requires. A day already
// closed by quotes is not filtered out here, so a late opening can still be noticed.
bool TMarketState::DayProbeDue(TMarket market, const TLocalTime& t) {
  return FDayCheck != nullptr && !IsClosedDay(market, t) &&
         FDayCheck->ProbeDue(market, t, HoursOn(market, t));
}

bool TMarketState::RefreshDue(TMarket market, const TLocalTime& t, bool afterSuccess) {
  if (IsClosedDay(market, t)) return false;
  if (FDayCheck != nullptr && FDayCheck->ClosedByQuotes(market, t)) return false;
  return InRefreshHours(HoursOn(market, t), t.Hour * 100 + t.Min, afterSuccess);
}

std::string TMarketState::CalendarGapText(const TMarketFlags& shown, int64_t unixMs) const {
  // Missing year -> the shown markets whose own date falls in it (near New Year the markets'
  // dates differ).
  std::map<int, std::vector<TMarket>> missing;
  size_t shownCount = 0;
  for (int i = 0; i < kMarketCount; ++i) {
    if (!shown[i]) continue;
    ++shownCount;
    const auto market = static_cast<TMarket>(i);
    const int year = MarketTime(market, unixMs).Year;
    if (!Calendar(market).Covers(year)) missing[year].push_back(market);
  }
  std::string text;
  for (const auto& [year, markets] : missing) {
    if (!text.empty()) text += '\n';
    // With three markets shown and two lacking 2027, 2 < 3 names both; when all three lack it, the
    // line stands without names.
    if (markets.size() < shownCount) {
      for (size_t i = 0; i < markets.size(); ++i)
        text += (i > 0 ? "、" : "") + std::string(MarketName(markets[i]));
      text += ' ';
    }
    text += std::to_string(year) + " 年节假日未收录，按行情时间判断";
  }
  return text;
}
