// Alerts on the day's total gain of the holdings, one pair of thresholds per currency (no
// exchange rates): "今日盈亏 ≥ X" and "今日盈亏 ≤ −X" over the shown entries with a holding,
// the same total the window's "合计" lines show. Each threshold fires at most once per day
// of its currency's market (its own date), like a price alert; the thresholds and their
// fired days are kept in the configuration store under one key.
//
//   TDayGainAlerts& alerts = global.DayGainAlerts();          // loaded from the store
//   auto events = alerts.Evaluate(list, global.Holdings(), TRTClock::Instance().UnixMs());
//   alerts.SaveFired(db);                                      // then show events[i].Text(hidden)
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Decimal.h"

class THoldings;
class TSQLiteDB;
class TShowStockList;

// Configuration key of the thresholds and their fired days (JSON).
inline constexpr const char* kDayGainAlertKey = "DayGainAlert_Json";

// The two thresholds of one currency, in cents, each above 0 when set: Gain fires when the
// day's total is at or above +Gain, Loss when it is at or below -Loss.
struct TDayGainRule {
  std::optional<int64_t> Gain;
  std::optional<int64_t> Loss;
  bool Empty() const { return !Gain && !Loss; }
  bool operator==(const TDayGainRule&) const = default;
};

// The thresholds of every currency, indexed by TCurrency.
using TDayGainRules = std::array<TDayGainRule, kCurrencyCount>;

// One threshold that fired.
struct TDayGainEvent {
  TCurrency Currency = TCurrency::CNY;
  bool Gain = true;       // the gain threshold (else the loss threshold)
  int64_t Total = 0;      // the day's total, cents
  int64_t Threshold = 0;  // cents, above 0
  // "合计 CNY 今日盈亏 +5,230.00，盈利达到 5,000.00"; with hidden every amount is "****"
  // ("合计 CNY 今日盈亏 ****，盈利达到 ****").
  std::string Text(bool hidden) const;
};

// Reads one field of the dialog into cents: blanks, full-width forms and thousands separators
// as in the holding dialog; empty sets none. Returns "" when accepted, else the reason: not
// a number, not above 0, more than two decimals, too large.
std::string ParseDayGainThreshold(std::string_view text, std::optional<int64_t>& cents);
// A threshold as the dialog shows it: "5000", "1234.5"; empty for none.
std::string FormatDayGainThreshold(const std::optional<int64_t>& cents);

class TDayGainAlerts {
 public:
  // Replaces the thresholds by the stored ones; a stored text that cannot be read, or a value
  // that is not a valid threshold, is logged and leaves that threshold unset.
  void Load(TSQLiteDB& db);
  // Stores the thresholds of every currency and takes them over, all at once. A threshold
  // that keeps its value keeps its fired day; a changed one may fire again today. Store errors
  // propagate and leave the thresholds as they were.
  void Set(TSQLiteDB& db, const TDayGainRules& rules);
  TDayGainRules Rules() const;
  const TDayGainRule& Rule(TCurrency currency) const {
    return FSlots[static_cast<size_t>(currency)].Rule;
  }
  // Whether any threshold is set.
  bool Any() const;

  // One refresh at the instant unixMs. For each currency whose market's day total exists
  // (TQuoteRows::Totals over the shown entries), when the fetch succeeded, no held entry of the
  // currency shows a kept quote (TQuoteRows::TotalStale) and AlertsMayFire for that market at its
  // own time, fires each threshold the total is at or beyond that has not
  // fired on the market's date, and records that date. No holdings: nothing fires.
  // Nothing fires for a currency whose market is flagged in closedByQuotes (the quote service
  // showed it does not trade today: TMarketDayCheck).
  std::vector<TDayGainEvent> Evaluate(const TShowStockList& list, const THoldings& holdings,
                                      int64_t unixMs, const TMarketFlags& closedByQuotes = {});
  // Stores the thresholds with their fired days.
  void SaveFired(TSQLiteDB& db) const;

 private:
  struct TSlot {
    TDayGainRule Rule;
    std::string GainFiredOn;  // yyyymmdd of the market's date, or empty
    std::string LossFiredOn;
  };
  using TSlots = std::array<TSlot, kCurrencyCount>;
  static std::string ToJson(const TSlots& slots);
  void Store(TSQLiteDB& db, const TSlots& slots) const;

  TSlots FSlots;
};
