#include "app/TodayAlerts.h"

#include <algorithm>
#include <cstdio>

#include "quotes/StockInfo.h"
#include "rt/MarketTime.h"
#include "rt/RTDate.h"

namespace {

bool SameDay(const TLocalTime& a, const TLocalTime& b) {
  return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day;
}

}  // namespace

std::string TodayAlertTime(const TTodayAlert& alert) {
  char hms[16];
  std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", alert.Time.Hour, alert.Time.Min, alert.Time.Sec);
  std::string text = hms;
  if (alert.Market != TMarket::AShare) text += std::string(" ") + MarketName(alert.Market);
  return text;
}

void TTodayAlerts::Add(TMarket market, int64_t unixMs, std::string stockNum, std::string text,
                       std::string maskedText) {
  if (FEntries.size() >= kMaxAlerts) FEntries.erase(FEntries.begin());
  FEntries.push_back({market, MarketTime(market, unixMs), std::move(stockNum), std::move(text),
                      std::move(maskedText)});
}

const std::vector<TTodayAlert>& TTodayAlerts::Entries(int64_t unixMs) {
  std::erase_if(FEntries, [unixMs](const TTodayAlert& a) {
    return !SameDay(a.Time, MarketTime(a.Market, unixMs));
  });
  return FEntries;
}

std::string TTodayAlerts::MarkTip(const std::string& stockNum, int64_t unixMs) {
  std::string tip;
  for (const TTodayAlert& a : Entries(unixMs)) {
    if (a.StockNum != stockNum) continue;
    tip += (tip.empty() ? "" : "\n") + TodayAlertTime(a) + " " + a.Text;
  }
  return tip.empty() ? std::string("今日已触发价格提醒") : tip;
}

std::vector<std::string> ComposeMarkTips(const TShowStockList& list, bool showHead,
                                         TTodayAlerts& alerts, int64_t unixMs) {
  std::vector<std::string> tips;
  if (showHead) tips.emplace_back();
  for (const auto& item : list.StockList) {
    if (!list.Shows(*item) || !item->GetResult) continue;
    tips.push_back(item->AlertFiredToday ? alerts.MarkTip(item->StockNum, unixMs) : "");
  }
  return tips;
}
