// The trading calendar compiled into the program, its data form, the market's state at a
// time of day, the window's tooltip text and the stored form of the show/hide key.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/KeyChord.h"
#include "model/MarketState.h"
#include "model/TradingCalendar.h"
#include "rt/MarketTime.h"

namespace {

// The weekday, 0 for Sunday, follows the date here but is the last field of TLocalTime. It is not
// derived from the date, so each case has to give the right one.
TLocalTime At(int y, int mo, int d, int dow, int h, int mi) {
  return TLocalTime{y, mo, d, h, mi, 0, 0, dow};
}

struct TStateCase {
  const char* What;
  TLocalTime Time;
  // Judged by the date alone: the lunch break and the hours after the close are not trading, yet
  // the day is not a closed one.
  bool ClosedDay;
  bool Trading;
};

// Working weekends that make up for a holiday stay closed, since the weekend rule holds whatever
// the office calendar says. The time cases pin half-open sessions: 9:14 is out and 9:15 in, 11:30
// is out, 13:00 in, 14:59 in and 15:00 out.
TEST(MarketState, BuiltinCalendarTable) {
  const TStateCase cases[] = {
      {"an ordinary Wednesday in the morning session", At(2025, 3, 12, 3, 10, 0), false, true},
      {"Spring Festival holiday (Tuesday)", At(2025, 1, 28, 2, 10, 0), true, false},
      {"make-up working Sunday before the Spring Festival", At(2025, 1, 26, 0, 10, 0), true, false},
      {"make-up working Saturday after the Spring Festival", At(2025, 2, 8, 6, 10, 0), true, false},
      {"the day after the Spring Festival holiday", At(2025, 2, 5, 3, 10, 0), false, true},
      {"National Day holiday, last day", At(2025, 10, 8, 3, 14, 0), true, false},
      {"the day after National Day", At(2025, 10, 9, 4, 14, 0), false, true},
      {"New Year's Eve 2025 (a Wednesday, trading)", At(2025, 12, 31, 3, 14, 59), false, true},
      {"New Year's Day 2026", At(2026, 1, 1, 4, 10, 0), true, false},
      {"2 January 2026 (Friday, closed)", At(2026, 1, 2, 5, 10, 0), true, false},
      {"make-up working Sunday 4 January 2026", At(2026, 1, 4, 0, 10, 0), true, false},
      {"the first trading day of 2026", At(2026, 1, 5, 1, 9, 15), false, true},
      {"Spring Festival 2026 (Monday 23 February)", At(2026, 2, 23, 1, 10, 0), true, false},
      {"make-up working Saturday 28 February 2026", At(2026, 2, 28, 6, 10, 0), true, false},
      {"Mid-Autumn Festival 2026", At(2026, 9, 25, 5, 10, 0), true, false},
      {"a date past the calendar: no holidays", At(2027, 1, 1, 5, 10, 0), false, true},
      {"a weekend past the calendar", At(2027, 1, 2, 6, 10, 0), true, false},
      {"before the opening auction", At(2025, 3, 12, 3, 9, 14), false, false},
      {"the lunch break", At(2025, 3, 12, 3, 11, 30), false, false},
      {"the afternoon session", At(2025, 3, 12, 3, 13, 0), false, true},
      {"after the close", At(2025, 3, 12, 3, 15, 0), false, false},
  };
  std::vector<std::string> log;
  // The callback refers to log, which is therefore declared first and outlives the state. One
  // state serves all the cases, because the check after the loop depends on what it remembers
  // between calls.
  TMarketState state(TTradingCalendar::Builtin(),
                     [&](const std::string& line) { log.push_back(line); });
  for (const TStateCase& c : cases) {
    EXPECT_EQ(state.IsClosedDay(c.Time), c.ClosedDay) << c.What;
    EXPECT_EQ(state.IsTrading(c.Time), c.Trading) << c.What;
  }
  // The dates past the calendar are logged once, naming the calendar's end.
  ASSERT_EQ(log.size(), 1u);
  // Two cases lie in 2027 and each asks twice, so four queries have to leave this single line.
  EXPECT_NE(log[0].find("2027"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("2026"), std::string::npos) << log[0];
}

TEST(MarketState, BuiltinCalendarCoversOnlyYearsWithNotices) {
  const TTradingCalendar& cal = TTradingCalendar::Builtin();
  // Years outside the data are reported as not covered on both sides, before the first one as well
  // as after the last.
  EXPECT_FALSE(cal.Covers(2024));
  EXPECT_TRUE(cal.Covers(2025));
  EXPECT_TRUE(cal.Covers(2026));
  EXPECT_EQ(cal.LastYear(), 2026);
  // No listed date falls on a weekend: 2025-10-04 (Saturday) is closed as a weekend only.
  EXPECT_FALSE(cal.IsListedClosure(2025, 10, 4));
}

TEST(MarketState, CalendarDataForm) {
  const TTradingCalendar cal =
      TTradingCalendar::Parse("# comment\r\n\nyear 2030\r\n2030-02-04\n2030-02-05  \nyear 2031\n");
  // Coverage comes from the year lines, not from the dates: 2031 lists no closure and still counts
  // as covered. The text also mixes line endings, a comment, blank lines and trailing spaces, none
  // of which may upset the parser.
  EXPECT_TRUE(cal.Covers(2030));
  EXPECT_TRUE(cal.Covers(2031));
  EXPECT_TRUE(cal.IsListedClosure(2030, 2, 4));
  EXPECT_TRUE(cal.IsListedClosure(2030, 2, 5));
  EXPECT_FALSE(cal.IsListedClosure(2030, 2, 6));
  const TTradingCalendar early =
      TTradingCalendar::Parse("year 2030\n2030-12-24 13:00\n2030-12-25\n");
  // Times of day are hour × 100 + minute, so 13:00 is 1300. A date with a time is a shortened
  // trading day and must not count as a closure, as the next line checks.
  EXPECT_EQ(early.EarlyCloseHm(2030, 12, 24), 1300);
  EXPECT_FALSE(early.IsListedClosure(2030, 12, 24));
  // Each text has one defect, and the parser must throw on it instead of skipping the line: a
  // dropped closure would silently turn a holiday into a trading day.
  const char* bad[] = {
      "year 2030\n2030-12-24 25:00\n",  // no such hour
      "year 2030\n2030-12-24 1300\n",   // not the fixed form
      "2030-02-04\n",                   // a date before its year is declared
      "year 2030\n2030-02-30\n",        // no such day
      "year 2030\n2030-2-4\n",          // not the fixed form
      "year 2030\n2030-13-01\n",        // no such month
      "year 20300\n",                   // not a four-digit year
      "year 2030\nclosed 2030-02-04\n",
  };
  for (const char* text : bad)
    EXPECT_THROW(TTradingCalendar::Parse(text), std::invalid_argument) << text;
}

TEST(MarketState, TooltipTexts) {
  using P = TMarketPhase;
  // The sixth field holds the seconds, so this is 15:00:03 on 15 December, a Monday.
  const TLocalTime t{2025, 12, 15, 15, 0, 3, 0, 1};
  const std::vector<std::pair<TMarket, TMarketPhase>> ashare{{TMarket::AShare, P::Closed}};
  EXPECT_EQ(MarketStateText(ashare, true, t), "A股 休市 · 更新于 12-15 15:00:03");
  EXPECT_EQ(MarketStateText({{TMarket::AShare, P::Trading}}, true,
                            TLocalTime{2026, 3, 2, 9, 31, 0, 0, 1}),
            "A股 交易中 · 更新于 03-02 09:31:00");
  // Without a first update the time passed in is ignored and the text says 尚未更新.
  EXPECT_EQ(MarketStateText(ashare, false, t), "A股 休市 · 尚未更新");
  EXPECT_EQ(
      MarketStateText(
          {{TMarket::AShare, P::Trading}, {TMarket::HongKong, P::Lunch}, {TMarket::US, P::Closed}},
          false, t),
      "A股 交易中 · 港股 午休 · 美股 休市 · 尚未更新");
  // With no market to name, the text falls back to a bare 休市.
  EXPECT_EQ(MarketStateText({}, false, t), "休市 · 尚未更新");
  // After a failed refresh: what failed, and the time of the quotes still shown.
  EXPECT_EQ(MarketStateText({{TMarket::AShare, P::Trading}}, true,
                            TLocalTime{2026, 3, 2, 10, 0, 37, 0, 1}, "网络错误：连接超时"),
            "A股 交易中 · 网络错误：连接超时 · 行情停留在 03-02 10:00:37");
  // A failure before any success shows the error together with 尚未更新, as there are no older quotes
  // whose time could be given.
  EXPECT_EQ(MarketStateText(ashare, false, t, "服务端异常"), "A股 休市 · 服务端异常 · 尚未更新");
}

// Each market at instants of one clock (UTC), whatever the machine's zone: the phase and
// whether its entries are due for a refresh after a first success.
struct TClockCase {
  const char* What;
  const char* Utc;  // YYYY-MM-DD HH:MM
  TMarket Market;
  TMarketPhase Phase;
  // Not the same as trading: shortly before an open and after a close the phase is Closed, but a
  // refresh is still due. Hong Kong at 16:02 is such a case.
  bool Due;
};

int64_t UtcMs(const char* text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  std::sscanf(text, "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi);
  // The weekday stays 0 whatever the date, so the conversion below must not depend on it.
  TLocalTime wall{y, mo, d, h, mi, 0, 0, 0};
  // The text is converted as if it were Shanghai time, which lies 8 hours ahead of UTC, so the
  // result is 8 hours too early and they are added back. "2026-01-13 02:00" first becomes 18:00
  // UTC of the 12th, then 02:00 UTC of the 13th.
  return ShanghaiWallToUnixMs(wall) + int64_t{8} * 3600 * 1000;
}

TEST(MarketState, EachMarketOnItsOwnClock) {
  using M = TMarket;
  using P = TMarketPhase;
  // The same UTC time falls differently through the year in New York: 13:30 is 09:30 in July
  // (UTC-4) but 08:30 in winter (UTC-5). Shanghai and Hong Kong keep UTC+8, so only the US cases
  // need both sides of the clock switches.
  const TClockCase cases[] = {
      // Tuesday 2026-01-13: 02:00 UTC is 10:00 in Shanghai and Hong Kong, Monday 21:00 in New
      // York.
      {"A-shares morning", "2026-01-13 02:00", M::AShare, P::Trading, true},
      {"Hong Kong morning", "2026-01-13 02:00", M::HongKong, P::Trading, true},
      {"US evening before", "2026-01-13 02:00", M::US, P::Closed, false},
      {"Hong Kong lunch 12:30", "2026-01-13 04:30", M::HongKong, P::Lunch, false},
      {"A-shares lunch 12:30", "2026-01-13 04:30", M::AShare, P::Lunch, false},
      {"Hong Kong 15:30, A-shares closed", "2026-01-13 07:30", M::HongKong, P::Trading, true},
      {"A-shares after the close 15:30", "2026-01-13 07:30", M::AShare, P::Closed, false},
      {"Hong Kong 16:02: last trades", "2026-01-13 08:02", M::HongKong, P::Closed, true},
      {"US winter open 09:30 EST", "2026-01-13 14:30", M::US, P::Trading, true},
      {"US winter 09:29 EST", "2026-01-13 14:29", M::US, P::Closed, true},
      {"US summer open 09:30 EDT", "2026-07-14 13:30", M::US, P::Trading, true},
      {"US summer 14:30 UTC is 10:30 EDT", "2026-07-14 14:30", M::US, P::Trading, true},
      {"US close 16:00 EDT", "2026-07-14 20:00", M::US, P::Closed, true},
      {"US 16:05 EDT", "2026-07-14 20:05", M::US, P::Closed, false},
      // The week of the spring switch (8 March 2026): 13:30 UTC is 09:30 EDT on Monday.
      {"US open the day after the spring switch", "2026-03-09 13:30", M::US, P::Trading, true},
      {"US the Friday before: 08:30 EST", "2026-03-06 13:30", M::US, P::Closed, false},
      // The autumn switch (1 November 2026): 14:30 UTC is 09:30 EST on Monday.
      {"US open the day after the autumn switch", "2026-11-02 14:30", M::US, P::Trading, true},
      {"US the Friday before: 10:30 EDT", "2026-10-30 14:30", M::US, P::Trading, true},
      // Holidays and half days of the markets' own calendars.
      {"Hong Kong Lunar New Year", "2026-02-17 02:00", M::HongKong, P::Closed, false},
      {"Hong Kong Lunar New Year's Eve morning", "2026-02-16 02:00", M::HongKong, P::Trading, true},
      {"Hong Kong Lunar New Year's Eve afternoon", "2026-02-16 06:00", M::HongKong, P::Closed,
       false},
      {"US Thanksgiving", "2026-11-26 15:00", M::US, P::Closed, false},
      {"US day after Thanksgiving 12:59", "2026-11-27 17:59", M::US, P::Trading, true},
      {"US day after Thanksgiving 13:00", "2026-11-27 18:00", M::US, P::Closed, true},
      {"US day after Thanksgiving 14:00", "2026-11-27 19:00", M::US, P::Closed, false},
      {"US Good Friday, Hong Kong too", "2026-04-03 14:30", M::US, P::Closed, false},
      {"Hong Kong Good Friday", "2026-04-03 02:00", M::HongKong, P::Closed, false},
      {"A-shares trade on Good Friday", "2026-04-03 02:00", M::AShare, P::Trading, true},
      {"US Saturday", "2026-01-17 15:00", M::US, P::Closed, false},
  };
  TMarketState state([](const std::string&) {});
  for (const TClockCase& c : cases) {
    // Phase and RefreshDue take the market's own wall clock, so the instant has to be converted
    // for the same market that is then asked about. Passing Shanghai time for a US case would
    // shift both the hour and, often, the date.
    const TLocalTime t = MarketTime(c.Market, UtcMs(c.Utc));
    EXPECT_EQ(state.Phase(c.Market, t), c.Phase) << c.What;
    // The last argument says that a refresh has already succeeded, which selects the narrow hours
    // around the sessions. New York at 16:00 is closed but due, at 16:05 no longer; after a 13:00
    // early close the same holds at 13:00 and 14:00.
    EXPECT_EQ(state.RefreshDue(c.Market, t, true), c.Due) << c.What;
  }
}

// Until a first success the hours are one wide span, for A-shares 9:00 to before 16:00 with lunch
// included, so that a late start still gets quotes. Afterwards they shrink to the sessions with a
// few minutes on each side: 11:34 is in, 11:35 out, 12:56 in again, 15:04 in and 15:05 out.
TEST(MarketState, RefreshHoursBeforeAndAfterASuccess) {
  const TMarketHours ashare = MarketHoursOn(TMarket::AShare);
  const TMarketHours us = MarketHoursOn(TMarket::US);
  const struct {
    // A reference, so the two TMarketHours above must outlive the table.
    const TMarketHours& Hours;
    // Hour × 100 + minute, not a count of minutes: 859 is followed by 900.
    int Hm;
    bool Before, After;
  } cases[] = {
      {ashare, 859, false, false},  {ashare, 900, true, false},  {ashare, 911, true, true},
      {ashare, 1134, true, true},   {ashare, 1135, true, false}, {ashare, 1256, true, true},
      {ashare, 1504, true, true},   {ashare, 1505, true, false}, {ashare, 1559, true, false},
      {ashare, 1600, false, false}, {us, 900, true, false},      {us, 926, true, true},
      {us, 1604, true, true},       {us, 1659, true, false},     {us, 1700, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InRefreshHours(c.Hours, c.Hm, false), c.Before) << c.Hm;
    EXPECT_EQ(InRefreshHours(c.Hours, c.Hm, true), c.After) << c.Hm;
  }
  // An early close in the morning drops the afternoon session.
  const TMarketHours half = MarketHoursOn(TMarket::HongKong, 1200);
  // The early close replaces the end of the first session, and a Close2 of 0 marks that there is
  // no second one.
  EXPECT_EQ(half.Close1, 1200);
  EXPECT_EQ(half.Close2, 0);
  // New York has no lunch break, so its early close shortens the only session, and the value again
  // lands in Close1.
  EXPECT_EQ(MarketHoursOn(TMarket::US, 1300).Close1, 1300);
}

TEST(MarketState, MarketCalendarsCoverTheirNoticesOnly) {
  // Hong Kong's general holidays are gazetted for 2027; the NYSE has announced 2027 and 2028.
  const struct {
    TMarket Market;
    int LastYear;
  } ends[] = {{TMarket::HongKong, 2027}, {TMarket::US, 2028}};
  for (const auto& e : ends) {
    const TTradingCalendar& cal = TTradingCalendar::Builtin(e.Market);
    EXPECT_FALSE(cal.Covers(2024));
    // Every year up to the last is checked, so a gap in the middle of the data would show up as
    // well as a wrong end.
    for (int year = 2025; year <= e.LastYear; ++year) EXPECT_TRUE(cal.Covers(year)) << year;
    EXPECT_FALSE(cal.Covers(e.LastYear + 1));
    EXPECT_EQ(cal.LastYear(), e.LastYear);
  }
  const TTradingCalendar& hk = TTradingCalendar::Builtin(TMarket::HongKong);
  EXPECT_EQ(hk.EarlyCloseHm(2025, 12, 24), 1200);
  // 0 stands for "no early close" and is what an ordinary trading day returns.
  EXPECT_EQ(hk.EarlyCloseHm(2025, 12, 23), 0);
  EXPECT_TRUE(hk.IsListedClosure(2025, 1, 29));
  const TTradingCalendar& us = TTradingCalendar::Builtin(TMarket::US);
  EXPECT_TRUE(us.IsListedClosure(2025, 1, 9));  // National Day of Mourning
  EXPECT_EQ(us.EarlyCloseHm(2025, 7, 3), 1300);
  EXPECT_FALSE(us.IsListedClosure(2026, 7, 4));  // a Saturday: observed on Friday 3 July
  EXPECT_TRUE(us.IsListedClosure(2026, 7, 3));
  // A-shares know no early closes.
  EXPECT_EQ(TTradingCalendar::Builtin().EarlyCloseHm(2025, 12, 31), 0);
}

// The years added from the notices, at instants of the markets' own clocks: holidays, the
// substitutes of holidays on a weekend, Hong Kong's half days and the US early closes.
TEST(MarketState, AnnouncedYearsTable) {
  using M = TMarket;
  using P = TMarketPhase;
  // Half days need a morning and an afternoon case, since either alone would also pass for a full
  // trading day or a full holiday. For the US, 16:59 UTC on 3 July 2028 is 12:59 in New York and
  // still trading, while 18:00 UTC is 14:00, past both the 13:00 close and the minutes after it.
  const TClockCase cases[] = {
      // Hong Kong 2027 (02:00 UTC is 10:00, 06:00 UTC is 14:00 in Hong Kong).
      {"HK New Year's Day 2027", "2027-01-01 02:00", M::HongKong, P::Closed, false},
      {"HK Lunar New Year's Eve morning", "2027-02-05 02:00", M::HongKong, P::Trading, true},
      {"HK Lunar New Year's Eve afternoon", "2027-02-05 06:00", M::HongKong, P::Closed, false},
      {"HK third day of Lunar New Year", "2027-02-08 02:00", M::HongKong, P::Closed, false},
      {"HK fourth day, for the Sunday second day", "2027-02-09 02:00", M::HongKong, P::Closed,
       false},
      {"HK trades after Lunar New Year", "2027-02-10 02:00", M::HongKong, P::Trading, true},
      {"HK Good Friday 2027", "2027-03-26 02:00", M::HongKong, P::Closed, false},
      {"HK Easter Monday 2027", "2027-03-29 02:00", M::HongKong, P::Closed, false},
      {"HK Ching Ming 2027", "2027-04-05 02:00", M::HongKong, P::Closed, false},
      {"HK Birthday of the Buddha 2027", "2027-05-13 02:00", M::HongKong, P::Closed, false},
      {"HK Tuen Ng 2027", "2027-06-09 02:00", M::HongKong, P::Closed, false},
      {"HK Establishment Day 2027", "2027-07-01 02:00", M::HongKong, P::Closed, false},
      {"HK trades on Mid-Autumn itself", "2027-09-15 02:00", M::HongKong, P::Trading, true},
      {"HK the day following Mid-Autumn", "2027-09-16 02:00", M::HongKong, P::Closed, false},
      {"HK National Day 2027", "2027-10-01 02:00", M::HongKong, P::Closed, false},
      {"HK Chung Yeung 2027", "2027-10-08 02:00", M::HongKong, P::Closed, false},
      {"HK Christmas Eve 2027 morning", "2027-12-24 02:00", M::HongKong, P::Trading, true},
      {"HK Christmas Eve 2027 afternoon", "2027-12-24 06:00", M::HongKong, P::Closed, false},
      {"HK first weekday after Christmas", "2027-12-27 02:00", M::HongKong, P::Closed, false},
      {"HK New Year's Eve 2027 afternoon", "2027-12-31 06:00", M::HongKong, P::Closed, false},
      // US 2027 (EST: 15:00 UTC is 10:00; EDT from 14 March: 14:30 UTC is 10:30).
      {"US Martin Luther King Day 2027", "2027-01-18 15:00", M::US, P::Closed, false},
      {"US Washington's Birthday 2027", "2027-02-15 15:00", M::US, P::Closed, false},
      {"US Good Friday 2027", "2027-03-26 14:30", M::US, P::Closed, false},
      {"US Memorial Day 2027", "2027-05-31 14:30", M::US, P::Closed, false},
      {"US Juneteenth observed on Friday", "2027-06-18 14:30", M::US, P::Closed, false},
      {"US Independence Day observed on Monday", "2027-07-05 14:30", M::US, P::Closed, false},
      {"US Labor Day 2027", "2027-09-06 14:30", M::US, P::Closed, false},
      {"US Thanksgiving 2027", "2027-11-25 15:00", M::US, P::Closed, false},
      {"US day after Thanksgiving 12:59", "2027-11-26 17:59", M::US, P::Trading, true},
      {"US day after Thanksgiving 14:00", "2027-11-26 19:00", M::US, P::Closed, false},
      {"US Christmas observed on Friday", "2027-12-24 15:00", M::US, P::Closed, false},
      {"US New Year's Eve 2027 15:30: no early close", "2027-12-31 20:30", M::US, P::Trading, true},
      // US 2028.
      {"US no New Year holiday: Monday 3 January trades", "2028-01-03 15:00", M::US, P::Trading,
       true},
      {"US Martin Luther King Day 2028", "2028-01-17 15:00", M::US, P::Closed, false},
      {"US Good Friday 2028", "2028-04-14 14:30", M::US, P::Closed, false},
      {"US Juneteenth 2028", "2028-06-19 14:30", M::US, P::Closed, false},
      {"US 3 July 2028 12:59", "2028-07-03 16:59", M::US, P::Trading, true},
      {"US 3 July 2028 14:00", "2028-07-03 18:00", M::US, P::Closed, false},
      {"US Independence Day 2028", "2028-07-04 14:30", M::US, P::Closed, false},
      {"US Thanksgiving 2028", "2028-11-23 15:00", M::US, P::Closed, false},
      {"US day after Thanksgiving 2028 14:00", "2028-11-24 19:00", M::US, P::Closed, false},
      {"US Christmas Day 2028", "2028-12-25 15:00", M::US, P::Closed, false},
  };
  // Collects the warnings about dates past a calendar; it must stay empty to the end. The closing
  // check streams log.front() only when it fails, so the front of an empty vector is not read.
  std::vector<std::string> log;
  // Without a calendar argument each market is judged by its built-in one, so cases of both
  // markets can share this state.
  TMarketState state([&](const std::string& line) { log.push_back(line); });
  for (const TClockCase& c : cases) {
    const TLocalTime t = MarketTime(c.Market, UtcMs(c.Utc));
    EXPECT_EQ(state.Phase(c.Market, t), c.Phase) << c.What;
    EXPECT_EQ(state.RefreshDue(c.Market, t, true), c.Due) << c.What;
  }
  // Every date lies within its calendar.
  EXPECT_TRUE(log.empty()) << log.front();
}

// The tooltip's line about a year a shown market's calendar does not list, judged on each
// market's own date (A-shares end with 2026, Hong Kong with 2027, the US with 2028).
TEST(MarketState, CalendarGapLineTable) {
  // The flags stand in the order A-shares, Hong Kong, US.
  const TMarketFlags a{true, false, false}, hk{false, true, false}, us{false, false, true},
      hkUs{false, true, true}, aUs{true, false, true};
  const struct {
    const char* What;
    TMarketFlags Shown;
    const char* Utc;
    // Empty when every shown market covers its present year. The names are left out when all the
    // shown markets lack the same year, and given when only some do or when the years differ; then
    // there is one line per year, the earlier first.
    const char* Line;
  } cases[] = {
      {"A-shares alone in 2027", a, "2027-01-04 02:00", "2027 年节假日未收录，按行情时间判断"},
      {"all three in 2027: only the A-shares lack it", kAllMarkets, "2027-01-04 02:00",
       "A股 2027 年节假日未收录，按行情时间判断"},
      {"Hong Kong and US in 2027: both covered", hkUs, "2027-01-04 02:00", ""},
      {"all three in 2026", kAllMarkets, "2026-06-01 02:00", ""},
      {"23:59 of 31 December 2026 in Shanghai", a, "2026-12-31 15:59", ""},
      {"00:00 of 1 January 2027 in Shanghai", a, "2026-12-31 16:00",
       "2027 年节假日未收录，按行情时间判断"},
      {"New York still in 2026 when Shanghai is in 2027", us, "2026-12-31 16:00", ""},
      {"Hong Kong and A-shares in 2028, New York still in 2027", kAllMarkets, "2028-01-01 00:00",
       "A股、港股 2028 年节假日未收录，按行情时间判断"},
      {"Hong Kong alone in 2028", hk, "2028-03-01 02:00", "2028 年节假日未收录，按行情时间判断"},
      {"New York 23:59 of 31 December 2028", us, "2029-01-01 04:59", ""},
      {"New York 00:00 of 1 January 2029", us, "2029-01-01 05:00",
       "2029 年节假日未收录，按行情时间判断"},
      {"Hong Kong and US both lack 2029: no names", hkUs, "2029-06-01 02:00",
       "2029 年节假日未收录，按行情时间判断"},
      {"all three lack 2029", kAllMarkets, "2029-06-01 02:00",
       "2029 年节假日未收录，按行情时间判断"},
      {"two years at once near New Year", aUs, "2030-01-01 02:00",
       "美股 2029 年节假日未收录，按行情时间判断\nA股 2030 年节假日未收录，按行情时间判断"},
      {"no market shown", TMarketFlags{}, "2029-06-01 02:00", ""},
  };
  const TMarketState state([](const std::string&) {});
  // The year is taken from each market's own date at one instant. 2026-12-31 16:00 UTC is midnight
  // of 1 January 2027 in Shanghai but 11:00 of 31 December in New York, so A-shares get a line and
  // the US does not.
  for (const auto& c : cases)
    EXPECT_EQ(state.CalendarGapText(c.Shown, UtcMs(c.Utc)), c.Line) << c.What;
}

// The stored form is two decimal numbers, modifiers and key, joined by a colon. Modifiers run up
// to 15, so 16:81 is refused; key values 0 and 255 are refused as well.
TEST(ShowHideKeyForm, StoredTextTable) {
  const std::pair<const char*, TKeyChord> cases[] = {
      {"3:81", {3, 81}},                               // Ctrl+Alt+Q
      {"0:113", {0, 113}},                             // F2 alone
      {"15:48", {15, 48}}, {"", {}},      {"81", {}},  // the close key's form is not this key's
      {"16:81", {}},       {"3:0", {}},   {"3:255", {}}, {"3:8x", {}},
      {" 3:81", {}},       {"-1:81", {}}, {"3:", {}},
  };
  // Text that is not exactly in this form gives the empty chord, not a partly read one: a leading
  // space, a trailing letter or a missing number is enough.
  for (const auto& [text, key] : cases) EXPECT_EQ(ParseKeyChord(text), key) << text;
  EXPECT_EQ(FormatKeyChord({3, 81}), "3:81");
  // The empty chord is stored as an empty text, which ParseKeyChord reads back as the empty chord,
  // so "no key" survives a round trip.
  EXPECT_EQ(FormatKeyChord({}), "");
  // Modifiers without a key are no chord either; writing "4:0" would store a text the parser
  // refuses.
  EXPECT_EQ(FormatKeyChord({4, 0}), "");
}

}  // namespace
