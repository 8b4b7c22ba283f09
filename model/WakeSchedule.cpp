#include "model/WakeSchedule.h"

#include <algorithm>
#include <array>

#include "rt/MarketTime.h"

namespace {

constexpr int64_t kMinuteMs = 60000;

int DateOf(const TLocalTime& t) {
  return t.Year * 10000 + t.Month * 100 + t.Day;
}

bool RefreshDueAt(TMarketState& markets, const TWakeState& s, int64_t atMs) {
  for (int i = 0; i < kMarketCount; ++i) {
    const auto market = static_cast<TMarket>(i);
    if (s.Shown[i] && markets.RefreshDue(market, MarketTime(market, atMs), s.AfterSuccess))
      return true;
  }
  return false;
}

}  // namespace

int64_t RefreshWaitMs(uint32_t nowTick, uint32_t lastStartTick, int refreshTime) {
  const uint32_t elapsed = nowTick - lastStartTick;  // wraps like the tick count
  const uint32_t interval = static_cast<uint32_t>(std::max(refreshTime, 1)) * 1000u;
  return elapsed >= interval ? 0 : static_cast<int64_t>(interval - elapsed);
}

std::optional<int64_t> NextMinuteWhere(int64_t fromMs, int64_t untilMs,
                                       const std::function<bool(int64_t)>& holds) {
  // The first whole minute strictly after fromMs (floor division: instants before 1970 too).
  int64_t minute = (fromMs >= 0 ? fromMs / kMinuteMs : (fromMs - kMinuteMs + 1) / kMinuteMs);
  for (int64_t at = (minute + 1) * kMinuteMs; at <= untilMs; at += kMinuteMs)
    if (holds(at)) return at;
  return std::nullopt;
}

int64_t NextWakeMs(TMarketState& markets, const TWakeState& s) {
  const int64_t now = s.NowMs;
  int64_t best = now + kMaxSleepMs;
  // The refresh: at the end of the interval when a shown market is due then, else at the first
  // minute after it at which one is.
  const int64_t refreshFrom = now + std::max<int64_t>(0, s.RefreshWaitMs);
  if (s.Refreshes && refreshFrom < best && RefreshDueAt(markets, s, refreshFrom))
    best = refreshFrom;

  // The state the clock decides now, to see where it changes.
  std::array<TMarketPhase, kMarketCount> phase{};
  std::array<int, kMarketCount> date{};
  for (int i = 0; i < kMarketCount; ++i) {
    if (!s.Shown[i]) continue;
    const auto market = static_cast<TMarket>(i);
    const TLocalTime t = MarketTime(market, now);
    phase[i] = markets.Phase(market, t);
    date[i] = DateOf(t);
  }
  const bool hiddenNow = s.HideHours && InHideHours(*s.HideHours, MarketTime(TMarket::AShare, now));

  const auto changes = [&](int64_t at) {
    if (s.Refreshes && at >= refreshFrom && RefreshDueAt(markets, s, at)) return true;
    if (s.HideHours && InHideHours(*s.HideHours, MarketTime(TMarket::AShare, at)) != hiddenNow)
      return true;
    for (int i = 0; i < kMarketCount; ++i) {
      if (!s.Shown[i]) continue;
      const auto market = static_cast<TMarket>(i);
      const TLocalTime t = MarketTime(market, at);
      // A new day on the market's clock: its alerts of the day and its calendar roll over.
      if (DateOf(t) != date[i]) return true;
      if (s.ShowsPhases && markets.Phase(market, t) != phase[i]) return true;
      if (s.ProbesDays && markets.DayProbeDue(market, t)) return true;
    }
    return false;
  };
  if (const std::optional<int64_t> at = NextMinuteWhere(now, best - 1, changes)) best = *at;
  return best;
}
