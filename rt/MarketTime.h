// The exchanges' own clocks. Each market's trading hours are judged on its exchange's wall
// clock, whatever the machine's time zone:
//   A-shares   Asia/Shanghai      UTC+8 all year (no daylight saving since 1991)
//   Hong Kong  Asia/Hong_Kong     UTC+8 all year (no daylight saving since 1979)
//   US         America/New_York   UTC-5; UTC-4 from the second Sunday of March, 02:00 local
//                                 time, to the first Sunday of November, 02:00 local time
//                                 (the US rule in force since 2007)
// A rule table rather than the system's zone files: the Windows build has none, and these
// three rules are all the program needs (tests compare them with the system's zone data).
#pragma once
#include <cstdint>

#include "rt/Clock.h"
#include "rt/Market.h"

// Seconds east of UTC of the market's clock at the instant unixSec (seconds since 1970 UTC).
int MarketUtcOffset(TMarket market, int64_t unixSec);

// The market's wall-clock time at the instant unixMs (milliseconds since 1970 UTC).
TLocalTime MarketTime(TMarket market, int64_t unixMs);

// The instant of a wall-clock time taken as the A-shares' clock (UTC+8), in milliseconds since
// 1970 UTC. For clocks that are set by their wall-clock time (tests, diagnostics).
int64_t ShanghaiWallToUnixMs(const TLocalTime& wall);
