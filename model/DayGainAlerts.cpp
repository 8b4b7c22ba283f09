#include "model/DayGainAlerts.h"

#include <cstdio>
#include <tuple>

#include "db/SQLiteDB.h"
#include "model/Holdings.h"
#include "model/PriceAlerts.h"
#include "model/QuoteRow.h"
#include "quotes/QuoteText.h"
#include "quotes/StockInfo.h"
#include "rt/JsonUnit.h"
#include "rt/MarketTime.h"
#include "rt/RTDate.h"

namespace {

// The stored form of one currency's thresholds: amounts as plain decimal text in whole units
// ("5000", "1234.5"), fired days as yyyymmdd; empty for none.
struct TStoredRule {
  std::string Currency;
  std::string Gain;
  std::string Loss;
  std::string GainFiredOn;
  std::string LossFiredOn;
  static constexpr auto JsonFields() {
    return std::make_tuple(
        JsonField("Currency", &TStoredRule::Currency), JsonField("Gain", &TStoredRule::Gain),
        JsonField("Loss", &TStoredRule::Loss), JsonField("GainFiredOn", &TStoredRule::GainFiredOn),
        JsonField("LossFiredOn", &TStoredRule::LossFiredOn));
  }
};

struct TStoredRules {
  std::vector<TStoredRule> Rules;
  static constexpr auto JsonFields() {
    return std::make_tuple(JsonField("Rules", &TStoredRules::Rules));
  }
};

// A stored amount in cents; nullopt for text that is no valid threshold.
std::optional<int64_t> ReadStoredAmount(const std::string& text) {
  std::optional<int64_t> cents;
  if (!ParseDayGainThreshold(text, cents).empty()) return std::nullopt;
  return cents;
}

}  // namespace

std::string TDayGainEvent::Text(bool hidden) const {
  const std::string total = hidden ? kMaskedMoney : FormatMoney(Total);
  const std::string threshold = hidden ? kMaskedMoney : FormatMoney(Threshold, false);
  return std::string("合计 ") + CurrencyCode(Currency) + " 今日盈亏 " + total +
         (Gain ? "，盈利达到 " : "，亏损达到 ") + threshold;
}

std::string ParseDayGainThreshold(std::string_view text, std::optional<int64_t>& cents) {
  std::optional<int64_t> dec4;
  const std::string why = ParseHoldingNumber(text, dec4);
  if (!why.empty()) return why;
  if (!dec4) {
    cents.reset();
    return "";
  }
  if (*dec4 % 100 != 0) return "最多两位小数";
  if (*dec4 == 0) return "须大于 0";
  cents = *dec4 / 100;
  return "";
}

std::string FormatDayGainThreshold(const std::optional<int64_t>& cents) {
  return cents ? Dec4Text(*cents * 100) : std::string();
}

void TDayGainAlerts::Load(TSQLiteDB& db) {
  TSlots loaded;
  const std::string text = db.GetSysConfigValueByKey(kDayGainAlertKey, "");
  if (!text.empty()) {
    TStoredRules stored;
    try {
      stored = TJsonUnit::JsonToObject<TStoredRules>(text);
    } catch (const TJsonError& e) {
      std::fprintf(stderr, "quovix: the stored day-gain alerts cannot be read: %s\n", e.what());
    }
    for (const TStoredRule& r : stored.Rules) {
      int c = 0;
      while (c < kCurrencyCount && r.Currency != CurrencyCode(static_cast<TCurrency>(c))) ++c;
      if (c == kCurrencyCount) {
        // The stored text as the window cleans a name: no terminal escapes reach the log.
        std::fprintf(stderr, "quovix: a stored day-gain alert of currency \"%s\" is skipped\n",
                     QuoteNameText(r.Currency, 8).c_str());
        continue;
      }
      TSlot& slot = loaded[static_cast<size_t>(c)];
      slot.Rule.Gain = ReadStoredAmount(r.Gain);
      slot.Rule.Loss = ReadStoredAmount(r.Loss);
      if ((!r.Gain.empty() && !slot.Rule.Gain) || (!r.Loss.empty() && !slot.Rule.Loss))
        std::fprintf(stderr, "quovix: a stored day-gain threshold of %s is not valid\n",
                     r.Currency.c_str());
      slot.GainFiredOn = r.GainFiredOn;
      slot.LossFiredOn = r.LossFiredOn;
    }
  }
  FSlots = std::move(loaded);
}

void TDayGainAlerts::Set(TSQLiteDB& db, const TDayGainRules& rules) {
  TSlots next = FSlots;
  for (size_t i = 0; i < next.size(); ++i) {
    TSlot& slot = next[i];
    if (rules[i].Gain != slot.Rule.Gain) slot.GainFiredOn.clear();
    if (rules[i].Loss != slot.Rule.Loss) slot.LossFiredOn.clear();
    slot.Rule = rules[i];
  }
  Store(db, next);
  FSlots = std::move(next);
}

TDayGainRules TDayGainAlerts::Rules() const {
  TDayGainRules rules;
  for (size_t i = 0; i < FSlots.size(); ++i) rules[i] = FSlots[i].Rule;
  return rules;
}

bool TDayGainAlerts::Any() const {
  for (const TSlot& s : FSlots)
    if (!s.Rule.Empty()) return true;
  return false;
}

std::vector<TDayGainEvent> TDayGainAlerts::Evaluate(const TShowStockList& list,
                                                    const THoldings& holdings, int64_t unixMs,
                                                    const TMarketFlags& closedByQuotes) {
  std::vector<TDayGainEvent> events;
  if (list.LastErrorCode != E_None || !Any()) return events;
  TRowOptions options;
  options.Money.Holdings = &holdings;
  const TQuoteRows rows = BuildQuoteRows(list, options);
  for (const TCurrencyTotal& total : rows.Totals) {
    TSlot& slot = FSlots[static_cast<size_t>(total.Currency)];
    // A total that overflowed has no sign and fires nothing.
    if (slot.Rule.Empty() || !total.TodayGain || IsOverflowFigure(total.TodayGain)) continue;
    const TMarket market = MarketOfCurrency(total.Currency);
    const TLocalTime now = MarketTime(market, unixMs);
    if (!AlertsMayFire(market, now) || closedByQuotes[static_cast<size_t>(market)] ||
        rows.TotalStale(total.Currency))
      continue;
    const std::string today = TRTDate::GetCuryyyymmdd(now);
    auto fire = [&](bool gain, int64_t threshold, std::string& firedOn) {
      if (firedOn == today) return;
      firedOn = today;
      events.push_back({total.Currency, gain, *total.TodayGain, threshold});
    };
    if (slot.Rule.Gain && *total.TodayGain >= *slot.Rule.Gain)
      fire(true, *slot.Rule.Gain, slot.GainFiredOn);
    if (slot.Rule.Loss && *total.TodayGain <= -*slot.Rule.Loss)
      fire(false, *slot.Rule.Loss, slot.LossFiredOn);
  }
  return events;
}

void TDayGainAlerts::SaveFired(TSQLiteDB& db) const {
  Store(db, FSlots);
}

std::string TDayGainAlerts::ToJson(const TSlots& slots) {
  TStoredRules stored;
  for (int c = 0; c < kCurrencyCount; ++c) {
    const TSlot& s = slots[static_cast<size_t>(c)];
    if (s.Rule.Empty()) continue;
    stored.Rules.push_back({CurrencyCode(static_cast<TCurrency>(c)),
                            FormatDayGainThreshold(s.Rule.Gain),
                            FormatDayGainThreshold(s.Rule.Loss), s.GainFiredOn, s.LossFiredOn});
  }
  return TJsonUnit::ObjectToJson(stored);
}

void TDayGainAlerts::Store(TSQLiteDB& db, const TSlots& slots) const {
  db.UpdateSysValue(kDayGainAlertKey, ToJson(slots));
}
