#include "model/TodayAlerts.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "db/SQLiteDB.h"
#include "quotes/StockInfo.h"
#include "rt/JsonUnit.h"
#include "rt/MarketTime.h"
#include "rt/RTDate.h"

namespace {

bool SameDay(const TLocalTime& a, const TLocalTime& b) {
  return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day;
}

// The stored form of one alert: the market as its number (rt/Market.h), the instant in
// milliseconds since 1970 (UTC), the texts as shown.
struct TStoredAlert {
  int32_t Market = 0;
  int64_t UnixMs = 0;
  std::string StockNum;
  std::string Text;
  std::string MaskedText;
  static constexpr auto JsonFields() {
    return std::make_tuple(
        JsonField("Market", &TStoredAlert::Market), JsonField("UnixMs", &TStoredAlert::UnixMs),
        JsonField("StockNum", &TStoredAlert::StockNum), JsonField("Text", &TStoredAlert::Text),
        JsonField("MaskedText", &TStoredAlert::MaskedText));
  }
};

struct TStoredAlerts {
  std::vector<TStoredAlert> Alerts;
  static constexpr auto JsonFields() {
    return std::make_tuple(JsonField("Alerts", &TStoredAlerts::Alerts));
  }
};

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
  FEntries.push_back({market, unixMs, MarketTime(market, unixMs), std::move(stockNum),
                      std::move(text), std::move(maskedText)});
}

void TTodayAlerts::Load(TSQLiteDB& db) {
  FEntries.clear();
  const std::string text = db.GetSysConfigValueByKey(kTodayAlertsKey, "");
  if (text.empty()) return;
  TStoredAlerts stored;
  try {
    stored = TJsonUnit::JsonToObject<TStoredAlerts>(text);
  } catch (const TJsonError& e) {
    std::fprintf(stderr, "quovix: the stored alerts of today cannot be read: %s\n", e.what());
    return;
  }
  for (TStoredAlert& a : stored.Alerts) {
    if (a.Market < 0 || a.Market >= kMarketCount) continue;
    if (FEntries.size() >= kMaxAlerts) break;
    const auto market = static_cast<TMarket>(a.Market);
    FEntries.push_back({market, a.UnixMs, MarketTime(market, a.UnixMs), std::move(a.StockNum),
                        std::move(a.Text), std::move(a.MaskedText)});
  }
}

void TTodayAlerts::Store(TSQLiteDB& db, int64_t unixMs) {
  TStoredAlerts stored;
  for (const TTodayAlert& a : Entries(unixMs))
    stored.Alerts.push_back(
        {static_cast<int32_t>(a.Market), a.UnixMs, a.StockNum, a.Text, a.MaskedText});
  db.UpdateSysValue(kTodayAlertsKey, TJsonUnit::ObjectToJson(stored));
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
