// When the quote window has something to do next, so that it sleeps until then instead of
// looking at the clock every second: the next refresh of a shown market (once the refresh
// interval has run, within the market's refresh hours on a day it trades), a change of a shown
// market's phase or date on its own clock (a session opens or closes, the lunch break, midnight,
// when the alerts of the day and the calendar's year roll over), a probe of a market's quote
// date that falls due, and the start or end of the hide hours. Everything the window does by the
// clock changes only on whole minutes of the markets' clocks (their offsets from UTC are whole
// hours), so the search goes from minute to minute; it never passes the next midnight of a shown
// market, which is itself a change.
//
//   TWakeState s;  s.NowMs = clock.UnixMs();  s.Shown = MarketsShown(list);  ...
//   const int64_t at = NextWakeMs(marketState, s);  // sleep at - s.NowMs milliseconds
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "model/AutoHide.h"
#include "model/MarketState.h"
#include "rt/Market.h"

struct TWakeState {
  int64_t NowMs = 0;     // the instant now, milliseconds since 1970 UTC
  TMarketFlags Shown{};  // the markets that have entries shown
  // Quotes are fetched: quote mode, the window shown (or price alerts wait for quotes while it
  // is hidden) and no fetch in flight (the end of one asks again).
  bool Refreshes = false;
  int64_t RefreshWaitMs = 0;  // how long the refresh interval still runs; 0: it has run
  bool AfterSuccess = false;  // a fetch has succeeded (the narrower refresh hours)
  // The window shows the markets' phases (dimmed rows, the tooltip); not while it is hidden.
  bool ShowsPhases = false;
  bool ProbesDays = false;              // the markets' quote dates are probed (quote mode, shown)
  std::optional<THideHours> HideHours;  // the hide hours, when the window hides by them
};

// How long the refresh interval of refreshTime seconds, started at the tick count lastStartTick,
// still runs at nowTick (tick counts wrap); 0 once it has run.
int64_t RefreshWaitMs(uint32_t nowTick, uint32_t lastStartTick, int refreshTime);

// The longest sleep: with nothing shown and no hide hours the window still looks once a day.
inline constexpr int64_t kMaxSleepMs = 24LL * 3600 * 1000;

// The instant (milliseconds since 1970 UTC) at which the first of the things above is due, not
// before NowMs; NowMs + kMaxSleepMs when none is due before that.
int64_t NextWakeMs(TMarketState& markets, const TWakeState& state);

// The first whole minute (of UTC, and so of every market's clock) after fromMs, up to
// untilMs, at which holds(minute) is true; nullopt when there is none.
std::optional<int64_t> NextMinuteWhere(int64_t fromMs, int64_t untilMs,
                                       const std::function<bool(int64_t)>& holds);
