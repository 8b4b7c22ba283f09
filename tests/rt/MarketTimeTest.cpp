// The markets' clocks against the system's zone database, and a table of wall-clock times
// around the US daylight-saving switches.
#include "rt/MarketTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

constexpr int64_t kHourMs = 3600 * 1000;

// 2025-01-01 00:00 UTC and 2031-01-01 00:00 UTC.
constexpr int64_t kFrom = 1735689600;
constexpr int64_t kTo = 1924992000;

struct TWallCase {
  const char* what;
  TMarket market;
  int64_t unixSec;
  int y, mo, d, h, mi, dow;
};

class MarketWallTime : public testing::TestWithParam<TWallCase> {};

TEST_P(MarketWallTime, IsTheExchangesClock) {
  const TWallCase& c = GetParam();
  const TLocalTime t = MarketTime(c.market, c.unixSec * 1000);
  EXPECT_EQ(t.Year, c.y);
  EXPECT_EQ(t.Month, c.mo);
  EXPECT_EQ(t.Day, c.d);
  EXPECT_EQ(t.Hour, c.h);
  EXPECT_EQ(t.Min, c.mi);
  EXPECT_EQ(t.DayOfWeek, c.dow);
}

// Instants from `date -u -d ... +%s`.
INSTANTIATE_TEST_SUITE_P(
    Switches, MarketWallTime,
    testing::Values(
        // 2025-03-09 06:59:59 UTC is 01:59:59 EST; a second later 03:00 EDT.
        TWallCase{"before spring switch", TMarket::US, 1741503599, 2025, 3, 9, 1, 59, 0},
        TWallCase{"at spring switch", TMarket::US, 1741503600, 2025, 3, 9, 3, 0, 0},
        // 2025-11-02 05:59:59 UTC is 01:59:59 EDT; a second later 01:00 EST again.
        TWallCase{"before autumn switch", TMarket::US, 1762063199, 2025, 11, 2, 1, 59, 0},
        TWallCase{"at autumn switch", TMarket::US, 1762063200, 2025, 11, 2, 1, 0, 0},
        // The US open on a summer Tuesday is 13:30 UTC, in winter 14:30 UTC.
        TWallCase{"summer open", TMarket::US, 1752586200, 2025, 7, 15, 9, 30, 2},
        TWallCase{"winter open", TMarket::US, 1768314600, 2026, 1, 13, 9, 30, 2},
        // A US session crosses Beijing midnight: 2026-01-13 21:00 UTC is 16:00 in New York
        // and already Wednesday 05:00 in Shanghai and Hong Kong.
        TWallCase{"US close", TMarket::US, 1768338000, 2026, 1, 13, 16, 0, 2},
        TWallCase{"Shanghai then", TMarket::AShare, 1768338000, 2026, 1, 14, 5, 0, 3},
        TWallCase{"Hong Kong then", TMarket::HongKong, 1768338000, 2026, 1, 14, 5, 0, 3},
        TWallCase{"before 1970", TMarket::AShare, -1, 1970, 1, 1, 7, 59, 4}),
    [](const testing::TestParamInfo<TWallCase>& testCase) {
      std::string name = testCase.param.what;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST(MarketTime, ShanghaiWallRoundTrips) {
  TLocalTime wall;
  wall.Year = 2026;
  wall.Month = 12;
  wall.Day = 16;
  wall.Hour = 10;
  wall.Min = 5;
  wall.Sec = 7;
  wall.MSec = 250;
  const int64_t ms = ShanghaiWallToUnixMs(wall);
  EXPECT_EQ(ms, int64_t{1797386707} * 1000 + 250);
  const TLocalTime back = MarketTime(TMarket::AShare, ms);
  EXPECT_EQ(back.Hour, 10);
  EXPECT_EQ(back.MSec, 250);
  EXPECT_EQ(back.DayOfWeek, 3);
}

#ifndef _WIN32
// Sets TZ for the scope and puts the earlier value back.
class TZoneScope {
 public:
  explicit TZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) FOld = old;
    FHadOld = std::getenv("TZ") != nullptr;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TZoneScope() {
    if (FHadOld)
      setenv("TZ", FOld.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string FOld;
  bool FHadOld = false;
};

long SystemOffset(int64_t unixSec) {
  const std::time_t t = static_cast<std::time_t>(unixSec);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_gmtoff;
}

// Every hour of 2025-2030, and the minutes around each hour that the zone data switches at,
// against the system's zone database (tzdata).
TEST(MarketTime, AgreesWithTheZoneDatabase) {
  const struct {
    TMarket market;
    const char* zone;
  } zones[] = {{TMarket::AShare, "Asia/Shanghai"},
               {TMarket::HongKong, "Asia/Hong_Kong"},
               {TMarket::US, "America/New_York"}};
  for (const auto& z : zones) {
    TZoneScope scope(z.zone);
    ASSERT_EQ(SystemOffset(kFrom), z.market == TMarket::US ? -5 * 3600 : 8 * 3600)
        << z.zone << " is not in the system's zone database";
    int mismatches = 0;
    for (int64_t s = kFrom; s < kTo && mismatches < 5; s += 3600) {
      for (int64_t probe : {s - 1, s, s + 1799}) {
        const long expected = SystemOffset(probe);
        if (MarketUtcOffset(z.market, probe) != expected) {
          ++mismatches;
          ADD_FAILURE() << z.zone << " at " << probe << ": " << MarketUtcOffset(z.market, probe)
                        << " != " << expected;
        }
      }
    }
  }
}

// The machine's own zone changes nothing: the same instant is the same market time.
TEST(MarketTime, MachineZoneDoesNotMatter) {
  const int64_t tuesdayTenInShanghai = int64_t{1768269600} * 1000;  // 2026-01-13 02:00 UTC
  for (const char* zone : {"UTC", "America/Los_Angeles", "Asia/Shanghai", "Europe/Berlin"}) {
    TZoneScope scope(zone);
    const TLocalTime sh = MarketTime(TMarket::AShare, tuesdayTenInShanghai);
    const TLocalTime ny = MarketTime(TMarket::US, tuesdayTenInShanghai);
    EXPECT_EQ(sh.Hour, 10) << zone;
    EXPECT_EQ(sh.DayOfWeek, 2) << zone;
    EXPECT_EQ(ny.Hour, 21) << zone;  // Monday 21:00 in New York
    EXPECT_EQ(ny.DayOfWeek, 1) << zone;
  }
}
#endif

}  // namespace
