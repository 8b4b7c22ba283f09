// When the quote window wakes next: table cases on the markets' own clocks (a closed weekend,
// the lunch break, a fetch in flight or notice mode, a hidden window, the hide hours, the day
// probes), the US switch to daylight saving time over a weekend, and the refresh interval's
// remainder across the tick count's wrap.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "model/MarketDayCheck.h"
#include "model/MarketState.h"
#include "model/TradingCalendar.h"
#include "model/WakeSchedule.h"
#include "rt/MarketTime.h"

namespace {

constexpr int64_t kHourMs = 3600 * 1000;

// The instant of a wall-clock time in Shanghai (UTC+8).
int64_t Sh(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
  return ShanghaiWallToUnixMs(TLocalTime{y, mo, d, h, mi, s, ms, 0});
}
// The instant of a UTC time.
int64_t Utc(int y, int mo, int d, int h, int mi) {
  return Sh(y, mo, d, h, mi) + 8 * kHourMs;
}

TMarketFlags Markets(bool ashare, bool hk, bool us) {
  TMarketFlags f{};
  f[static_cast<size_t>(TMarket::AShare)] = ashare;
  f[static_cast<size_t>(TMarket::HongKong)] = hk;
  f[static_cast<size_t>(TMarket::US)] = us;
  return f;
}

struct TWakeCase {
  const char* What;
  int64_t Now;
  TMarketFlags Shown;
  bool Refreshes, AfterSuccess, ShowsPhases;
  int64_t WaitMs;
  std::optional<THideHours> Hide;
  int64_t Expected;
};

TEST(WakeSchedule, NextWakeTable) {
  const TMarketFlags a = Markets(true, false, false);
  const TMarketFlags hk = Markets(false, true, false);
  // 2026-03-04 is a Wednesday; 03-07/08 a weekend on every market.
  const TWakeCase cases[] = {
      {"A-shares, Saturday: midnight of Shanghai (the day rolls over)",
       Sh(2026, 3, 7, 10, 0),
       a,
       true,
       true,
       true,
       0,
       {},
       Sh(2026, 3, 8, 0, 0)},
      {"A-shares, Monday 00:00 after a success: 09:11, four minutes before the auction",
       Sh(2026, 3, 9, 0, 0),
       a,
       true,
       true,
       true,
       0,
       {},
       Sh(2026, 3, 9, 9, 11)},
      {"A-shares, Monday 00:00 before any success: 09:00",
       Sh(2026, 3, 9, 0, 0),
       a,
       true,
       false,
       true,
       0,
       {},
       Sh(2026, 3, 9, 9, 0)},
      {"A-shares and US, Shanghai Saturday 10:00: New York's midnight comes first",
       Sh(2026, 3, 7, 10, 0),
       Markets(true, false, true),
       true,
       true,
       true,
       0,
       {},
       Utc(2026, 3, 7, 5, 0)},
      {"trading, 2.5 s of the interval left: then",
       Sh(2026, 3, 4, 10, 0, 0, 500),
       a,
       true,
       true,
       true,
       2500,
       {},
       Sh(2026, 3, 4, 10, 0, 3)},
      {"trading, the interval ends in the last refresh minute (11:34)",
       Sh(2026, 3, 4, 11, 33, 30),
       a,
       true,
       true,
       true,
       60000,
       {},
       Sh(2026, 3, 4, 11, 34, 30)},
      {"lunch, the interval ends after 11:34: the afternoon's first refresh at 12:56",
       Sh(2026, 3, 4, 11, 33, 30),
       a,
       true,
       true,
       true,
       120000,
       {},
       Sh(2026, 3, 4, 12, 56)},
      {"lunch, hidden (nothing fetched, no phases): midnight",
       Sh(2026, 3, 4, 11, 40),
       a,
       false,
       true,
       false,
       0,
       {},
       Sh(2026, 3, 5, 0, 0)},
      {"trading, fetch in flight or notice mode: the lunch break begins",
       Sh(2026, 3, 4, 10, 0, 1),
       a,
       false,
       true,
       true,
       0,
       {},
       Sh(2026, 3, 4, 11, 30)},
      {"notice mode after the close: midnight",
       Sh(2026, 3, 4, 15, 30),
       a,
       false,
       true,
       true,
       0,
       {},
       Sh(2026, 3, 5, 0, 0)},
      {"Hong Kong's lunch 12:00-13:00: refresh at 12:56 Hong Kong time",
       Sh(2026, 3, 4, 12, 10),
       hk,
       true,
       true,
       true,
       0,
       {},
       Sh(2026, 3, 4, 12, 56)},
      {"hide hours 12:00-13:00 on Saturday: they begin", Sh(2026, 3, 7, 11, 0), a, true, true, true,
       0, THideHours{720, 780}, Sh(2026, 3, 7, 12, 0)},
      {"inside the hide hours, hidden: they end", Sh(2026, 3, 7, 12, 30), a, false, true, false, 0,
       THideHours{720, 780}, Sh(2026, 3, 7, 13, 0)},
      {"nothing shown, no hide hours: a day's sleep",
       Sh(2026, 3, 7, 12, 30),
       TMarketFlags{},
       true,
       true,
       true,
       0,
       {},
       Sh(2026, 3, 7, 12, 30) + kMaxSleepMs},
  };
  TMarketState markets([](const std::string&) {});
  for (const TWakeCase& c : cases) {
    TWakeState s;
    s.NowMs = c.Now;
    s.Shown = c.Shown;
    s.Refreshes = c.Refreshes;
    s.AfterSuccess = c.AfterSuccess;
    s.ShowsPhases = c.ShowsPhases;
    s.RefreshWaitMs = c.WaitMs;
    s.HideHours = c.Hide;
    EXPECT_EQ(NextWakeMs(markets, s), c.Expected) << c.What;
  }
}

// The probes of the quote date fall due 30 minutes after the open and then every 15 minutes
// until the day's trading is known.
TEST(WakeSchedule, DayProbes) {
  TMarketDayCheck check;
  TMarketState markets([](const std::string&) {});
  markets.AttachDayCheck(&check);
  TWakeState s;
  s.Shown = Markets(true, false, false);
  s.ProbesDays = true;
  s.NowMs = Sh(2026, 3, 4, 9, 20);
  EXPECT_EQ(NextWakeMs(markets, s), Sh(2026, 3, 4, 9, 45));
  check.ProbeSent(TMarket::AShare, MarketTime(TMarket::AShare, Sh(2026, 3, 4, 9, 45)));
  check.ProbeAnswered(TMarket::AShare, MarketTime(TMarket::AShare, Sh(2026, 3, 4, 9, 45)), 0);
  s.NowMs = Sh(2026, 3, 4, 9, 45, 1);
  EXPECT_EQ(NextWakeMs(markets, s), Sh(2026, 3, 4, 10, 0));
  // Trading known: no more probes that day; midnight is next.
  check.ProbeAnswered(TMarket::AShare, MarketTime(TMarket::AShare, Sh(2026, 3, 4, 10, 0)),
                      20260304);
  s.NowMs = Sh(2026, 3, 4, 10, 0, 1);
  EXPECT_EQ(NextWakeMs(markets, s), Sh(2026, 3, 5, 0, 0));
}

// US entries over the weekend on which New York moves to daylight saving time (Sunday
// 2026-03-08): from Friday's close the window wakes at each midnight of New York (05:00 UTC
// under EST, 04:00 UTC under EDT) and then for Monday's first refresh, 09:26 EDT.
TEST(WakeSchedule, UsWeekendAcrossTheSwitchToDaylightSavingTime) {
  TMarketState markets([](const std::string&) {});
  TWakeState s;
  s.Shown = Markets(false, false, true);
  s.Refreshes = true;
  s.AfterSuccess = true;
  s.ShowsPhases = true;
  s.NowMs = Utc(2026, 3, 6, 21, 10);  // Friday 16:10 EST: the session has ended
  std::vector<int64_t> wakes;
  for (int i = 0; i < 5; ++i) {
    s.NowMs = NextWakeMs(markets, s);
    wakes.push_back(s.NowMs);
  }
  const std::vector<int64_t> expected = {Utc(2026, 3, 7, 5, 0), Utc(2026, 3, 8, 5, 0),
                                         Utc(2026, 3, 9, 4, 0), Utc(2026, 3, 9, 13, 26),
                                         Utc(2026, 3, 9, 13, 26)};
  EXPECT_EQ(wakes, expected);  // due at 09:26 it stays due until a refresh starts
}

TEST(WakeSchedule, RefreshWaitAcrossTheTickWrap) {
  EXPECT_EQ(RefreshWaitMs(1000, 0, 3), 2000);
  EXPECT_EQ(RefreshWaitMs(3000, 0, 3), 0);
  EXPECT_EQ(RefreshWaitMs(50000, 0, 3), 0);
  EXPECT_EQ(RefreshWaitMs(500, 0xFFFFFC18u, 3), 1500);  // started a second before the wrap
  EXPECT_EQ(RefreshWaitMs(0, 0, 0), 1000);              // at least a second
}

}  // namespace
