// The clock of the process: local time and the millisecond tick count. Tests install
// their own clock to drive time-dependent behaviour (tests/support/TestClock.h).
#pragma once
#include <cstdint>
#include <memory>

struct TLocalTime {
  int Year = 0, Month = 0, Day = 0;  // Month 1..12, Day 1..31
  int Hour = 0, Min = 0, Sec = 0, MSec = 0;
  int DayOfWeek = 0;  // 0 = Sunday .. 6 = Saturday
};

class TRTClock {
 public:
  virtual ~TRTClock() = default;
  virtual TLocalTime LocalNow() const;  // the computer's local time
  virtual uint32_t TickCount() const;   // milliseconds since start-up, wrapping at 2^32
  // The current instant, milliseconds since 1970 UTC: what every market's own clock is read
  // from (rt/MarketTime.h).
  virtual int64_t UnixMs() const;

  static const TRTClock& Instance();
  // Replaces the process clock (nullptr restores the system clock). For tests.
  static void SetInstance(std::shared_ptr<TRTClock> clock);
};
