#include "app/MarketState.h"

#include <cstdio>

std::string MarketStateText(bool trading, bool hasUpdate, const TLocalTime& lastUpdate) {
  std::string text = trading ? "交易中" : "休市";
  if (!hasUpdate) return text + " · 尚未更新";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d %02d:%02d:%02d", lastUpdate.Month, lastUpdate.Day,
                lastUpdate.Hour, lastUpdate.Min, lastUpdate.Sec);
  return text + " · 更新于 " + buf;
}

TMarketState::TMarketState(const TTradingCalendar& calendar, TLogSink log)
    : FCalendar(calendar), FLog(std::move(log)) {
  if (!FLog) FLog = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

bool TMarketState::IsClosedDay(const TLocalTime& t) {
  if (!FCalendar.Covers(t.Year) && !FEndLogged) {
    FEndLogged = true;
    const int last = FCalendar.LastYear();
    FLog("quovix: 交易日历未收录 " + std::to_string(t.Year) + " 年（收录至 " +
         std::to_string(last) + " 年），该年按无节假日处理");
  }
  return FCalendar.IsClosedDay(t);
}

bool TMarketState::IsTrading(const TLocalTime& t) {
  if (IsClosedDay(t)) return false;
  const int hm = t.Hour * 100 + t.Min;
  return (hm >= 915 && hm < 1130) || (hm >= 1300 && hm < 1500);
}
