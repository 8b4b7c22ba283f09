#include "rt/MarketTime.h"

#include <chrono>

namespace {

namespace chr = std::chrono;

constexpr int kHour = 3600;
constexpr int64_t kHourSec = kHour;

// Seconds since 1970 UTC of 00:00 UTC on the given civil date.
int64_t UtcMidnight(chr::year_month_day ymd) {
  return static_cast<int64_t>(chr::sys_days(ymd).time_since_epoch().count()) * 86400;
}

// The day of the n-th given weekday of a month (n from 1).
chr::year_month_day NthWeekday(int year, unsigned month, chr::weekday wd, unsigned n) {
  return chr::year_month_day(chr::year(year) / chr::month(month) / wd[n]);
}

// New York: daylight time from 02:00 EST (07:00 UTC) on the second Sunday of March to 02:00
// EDT (06:00 UTC) on the first Sunday of November.
int NewYorkOffset(int64_t unixSec) {
  const auto days = chr::floor<chr::days>(chr::sys_seconds(chr::seconds(unixSec)));
  const int year = static_cast<int>(chr::year_month_day(days).year());
  const int64_t start = UtcMidnight(NthWeekday(year, 3, chr::Sunday, 2)) + 7 * kHourSec;
  const int64_t end = UtcMidnight(NthWeekday(year, 11, chr::Sunday, 1)) + 6 * kHourSec;
  return unixSec >= start && unixSec < end ? -4 * kHour : -5 * kHour;
}

int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

int MarketUtcOffset(TMarket market, int64_t unixSec) {
  return market == TMarket::US ? NewYorkOffset(unixSec) : 8 * kHour;
}

TLocalTime MarketTime(TMarket market, int64_t unixMs) {
  const int64_t sec = FloorDiv(unixMs, 1000);
  const int64_t local = sec + MarketUtcOffset(market, sec);
  const int64_t day = FloorDiv(local, 86400);
  const int64_t inDay = local - day * 86400;
  const chr::sys_days d{chr::days(day)};
  const chr::year_month_day ymd(d);
  TLocalTime t;
  t.Year = static_cast<int>(ymd.year());
  t.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.Hour = static_cast<int>(inDay / 3600);
  t.Min = static_cast<int>(inDay / 60 % 60);
  t.Sec = static_cast<int>(inDay % 60);
  t.MSec = static_cast<int>(unixMs - sec * 1000);
  t.DayOfWeek = static_cast<int>(chr::weekday(d).c_encoding());
  return t;
}

int64_t ShanghaiWallToUnixMs(const TLocalTime& wall) {
  const chr::year_month_day ymd{chr::year(wall.Year), chr::month(static_cast<unsigned>(wall.Month)),
                                chr::day(static_cast<unsigned>(wall.Day))};
  const int64_t sec =
      UtcMidnight(ymd) + (int64_t{wall.Hour} - 8) * kHourSec + int64_t{wall.Min} * 60 + wall.Sec;
  return sec * 1000 + wall.MSec;
}
