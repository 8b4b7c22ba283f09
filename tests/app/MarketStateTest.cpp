// The trading calendar compiled into the program, its data form, the market's state at a
// time of day, the window's tooltip text and the stored form of the show/hide key.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/MarketState.h"
#include "app/ShowHideKey.h"
#include "app/TradingCalendar.h"

namespace {

TLocalTime At(int y, int mo, int d, int dow, int h, int mi) {
  return TLocalTime{y, mo, d, h, mi, 0, 0, dow};
}

struct TStateCase {
  const char* What;
  TLocalTime Time;
  bool ClosedDay;
  bool Trading;
};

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
  TMarketState state(TTradingCalendar::Builtin(),
                     [&](const std::string& line) { log.push_back(line); });
  for (const TStateCase& c : cases) {
    EXPECT_EQ(state.IsClosedDay(c.Time), c.ClosedDay) << c.What;
    EXPECT_EQ(state.IsTrading(c.Time), c.Trading) << c.What;
  }
  // The dates past the calendar are logged once, naming the calendar's end.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("2027"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("2026"), std::string::npos) << log[0];
}

TEST(MarketState, BuiltinCalendarCoversOnlyYearsWithNotices) {
  const TTradingCalendar& cal = TTradingCalendar::Builtin();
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
  EXPECT_TRUE(cal.Covers(2030));
  EXPECT_TRUE(cal.Covers(2031));
  EXPECT_TRUE(cal.IsListedClosure(2030, 2, 4));
  EXPECT_TRUE(cal.IsListedClosure(2030, 2, 5));
  EXPECT_FALSE(cal.IsListedClosure(2030, 2, 6));
  const char* bad[] = {
      "2030-02-04\n",             // a date before its year is declared
      "year 2030\n2030-02-30\n",  // no such day
      "year 2030\n2030-2-4\n",    // not the fixed form
      "year 2030\n2030-13-01\n",  // no such month
      "year 20300\n",             // not a four-digit year
      "year 2030\nclosed 2030-02-04\n",
  };
  for (const char* text : bad)
    EXPECT_THROW(TTradingCalendar::Parse(text), std::invalid_argument) << text;
}

TEST(MarketState, TooltipTexts) {
  const TLocalTime t{2025, 12, 15, 15, 0, 3, 0, 1};
  EXPECT_EQ(MarketStateText(false, true, t), "休市 · 更新于 12-15 15:00:03");
  EXPECT_EQ(MarketStateText(true, true, TLocalTime{2026, 3, 2, 9, 31, 0, 0, 1}),
            "交易中 · 更新于 03-02 09:31:00");
  EXPECT_EQ(MarketStateText(true, false, t), "交易中 · 尚未更新");
  EXPECT_EQ(MarketStateText(false, false, t), "休市 · 尚未更新");
}

TEST(ShowHideKeyForm, StoredTextTable) {
  const std::pair<const char*, TShowHideKey> cases[] = {
      {"3:81", {3, 81}},                               // Ctrl+Alt+Q
      {"0:113", {0, 113}},                             // F2 alone
      {"15:48", {15, 48}}, {"", {}},      {"81", {}},  // the close key's form is not this key's
      {"16:81", {}},       {"3:0", {}},   {"3:255", {}}, {"3:8x", {}},
      {" 3:81", {}},       {"-1:81", {}}, {"3:", {}},
  };
  for (const auto& [text, key] : cases) EXPECT_EQ(ParseShowHideKey(text), key) << text;
  EXPECT_EQ(FormatShowHideKey({3, 81}), "3:81");
  EXPECT_EQ(FormatShowHideKey({}), "");
  EXPECT_EQ(FormatShowHideKey({4, 0}), "");
}

}  // namespace
