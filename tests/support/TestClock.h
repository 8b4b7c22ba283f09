// Test-time replacements of the process clock and of the core's installed handlers. Each
// guard installs its replacement and puts the default back when the scope ends, also when an
// ASSERT_ ends the test early.
#pragma once
#include <memory>
#include <optional>
#include <utility>

#include "rt/Clock.h"
#include "rt/MarketTime.h"
#include "rt/RTCore.h"

// A clock whose time and tick count the test sets. Now is the local time and, unless Unix is
// set, also the A-shares' wall-clock time (UTC+8) from which the markets' clocks are read.
class TManualClock : public TRTClock {
 public:
  TLocalTime Now{};
  uint32_t Ticks = 0;
  std::optional<int64_t> Unix;  // milliseconds since 1970 UTC
  TLocalTime LocalNow() const override { return Now; }
  uint32_t TickCount() const override { return Ticks; }
  int64_t UnixMs() const override { return Unix ? *Unix : ShanghaiWallToUnixMs(Now); }
};

// Installs clock as the process clock until the scope ends, then the system clock again.
class TClockOverride {
 public:
  explicit TClockOverride(std::shared_ptr<TRTClock> clock) {
    TRTClock::SetInstance(std::move(clock));
  }
  ~TClockOverride() { TRTClock::SetInstance(nullptr); }
  TClockOverride(const TClockOverride&) = delete;
  TClockOverride& operator=(const TClockOverride&) = delete;
};

// Installs handler as the core's message handler until the scope ends, then none again.
class TMessageHandlerOverride {
 public:
  explicit TMessageHandlerOverride(IRTMessageHandler* handler) {
    TRTCore::SetMessageHandler(handler);
  }
  ~TMessageHandlerOverride() { TRTCore::SetMessageHandler(nullptr); }
  TMessageHandlerOverride(const TMessageHandlerOverride&) = delete;
  TMessageHandlerOverride& operator=(const TMessageHandlerOverride&) = delete;
};

// Installs service as the core's screen service until the scope ends, then none again.
class TScreenServiceOverride {
 public:
  explicit TScreenServiceOverride(IRTScreenService* service) { TRTCore::SetScreenService(service); }
  ~TScreenServiceOverride() { TRTCore::SetScreenService(nullptr); }
  TScreenServiceOverride(const TScreenServiceOverride&) = delete;
  TScreenServiceOverride& operator=(const TScreenServiceOverride&) = delete;
};
