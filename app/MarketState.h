// The market's state for the quote window: whether the exchanges trade at a given local
// time, and the window's tooltip that says so with the time of the last successful update.
#pragma once
#include <functional>
#include <string>

#include "app/TradingCalendar.h"
#include "rt/Clock.h"

// The tooltip: "交易中" or "休市", then " · 更新于 MM-dd hh:mm:ss" of the last successful
// update, or " · 尚未更新" before the first one.
std::string MarketStateText(bool trading, bool hasUpdate, const TLocalTime& lastUpdate);

class TMarketState {
 public:
  using TLogSink = std::function<void(const std::string&)>;
  // log receives the one line about a date outside the calendar; empty: standard error.
  explicit TMarketState(const TTradingCalendar& calendar = TTradingCalendar::Builtin(),
                        TLogSink log = {});

  // A weekend or a listed closure. A year the calendar does not cover has no holidays; the
  // first such date of the run is logged once.
  bool IsClosedDay(const TLocalTime& t);
  // A trading day within a session: 09:15-11:30 (the opening auction included) or
  // 13:00-15:00.
  bool IsTrading(const TLocalTime& t);

 private:
  const TTradingCalendar& FCalendar;
  TLogSink FLog;
  bool FEndLogged = false;
};
