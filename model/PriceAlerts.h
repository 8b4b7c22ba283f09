// Price alerts of the watch list without the window: which refresh fires which alert, the
// once-per-threshold-per-day memory (kept in the configuration store with the alerts), the
// texts the window shows, and the reading of the alert dialog's input.
//
//   TPriceAlerts& alerts = global.PriceAlerts();            // loaded from the store
//   auto events = alerts.Evaluate(list, TRTClock::Instance().UnixMs());
//   alerts.SaveFired(db, events);                           // then show events[i].Text
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "db/PriceAlertTable.h"
#include "rt/Clock.h"
#include "rt/Market.h"
#include "rt/MarketTime.h"

class TSQLiteDB;
class TShowStockList;

// What one refresh fired for one entry.
struct TAlertEvent {
  std::string StockNum;
  std::vector<TAlertKind> Kinds;  // in the order upper, lower, change
  // "贵州茅台 1342.25 突破上限 1340.00"; several thresholds of one entry are joined by "，":
  // "贵州茅台 1342.25 突破上限 1340.00，涨幅达到 5.02%".
  std::string Text;
};

// Reads the alert dialog's three fields (an empty field sets no threshold) into alert's
// thresholds. Each field is read as the holding dialog reads numbers (PlainNumberText:
// full-width forms, blanks around it, thousands separators). A price field may instead hold
// a percentage of currentPrice (the entry's latest price text; "" when there is none): "5%"
// in the upper field is 5% above it, in the lower field 5% below it ("+5%" and "-5%" in
// their own field say the same), rounded to the price's decimals (at least 2); "5%" in the
// change field is 5. Returns "" when accepted, else the reason of the refusal, and then
// leaves alert unchanged. Refused: text that is not a decimal number (a point as the decimal
// mark in every locale, no exponent), a value not above 0, a percentage without a current
// price, one that points the other way ("-5%" as the upper price) or that leaves no lower
// price, an upper price below the lower one.
std::string ParsePriceAlertInput(const std::string& upper, const std::string& lower,
                                 const std::string& changePct, TPriceAlert& alert,
                                 const std::string& currentPrice = "");

// The most characters typed into a field of the alert dialog; a stored value whose text is
// longer widens its field to fit, so that it is saved again unchanged.
inline constexpr size_t kAlertFieldChars = 20;

// A threshold as the dialog shows it: the shortest decimal form that reads back as the same
// value ("1340", "3.512", "0.00001", "100000000000000000000"), a point as the decimal mark in
// every locale; empty when there is none. ParsePriceAlertInput reads it back unchanged.
std::string FormatAlertThreshold(const std::optional<double>& value);

// Whether alerts of the market may fire at its own time t: on a day it trades, within its
// refresh hours after a first success (InRefreshHours), on the built-in calendars.
bool AlertsMayFire(TMarket market, const TLocalTime& t);
// The A-shares at the Shanghai time now.
inline bool AlertsMayFire(const TLocalTime& now) {
  return AlertsMayFire(TMarket::AShare, now);
}

class TPriceAlerts {
 public:
  // Replaces the alerts by the stored ones.
  void Load(TSQLiteDB& db);
  // Stores the entry's alert and takes it over; an empty alert removes it. A threshold that
  // keeps its value keeps its fired day, a changed one may fire again today. Store errors
  // propagate and leave the alerts as they were.
  void Set(TSQLiteDB& db, TPriceAlert alert);
  // The entry's alert, or nullptr.
  const TPriceAlert* Find(const std::string& stockNum) const;
  size_t Count() const { return FAlerts.size(); }

  // One refresh applied to the list at the instant unixMs (milliseconds since 1970 UTC).
  // "Today" is each entry's market's own date at that instant (a US session crosses
  // midnight in Beijing). First marks each entry whose alert fired today
  // (TStockInfo::AlertFiredToday), then, when the fetch succeeded and AlertsMayFire for the
  // entry's market, fires every threshold that the entry's price or change is at or beyond
  // and that has not fired today, and records today as its fired day. An entry without a
  // price (no result, not a positive number), with a kept quote of an earlier refresh
  // (TStockInfo::Stale) or without trades today never fires; a change
  // that is not a number fires no change threshold. Nothing fires in a market flagged in
  // closedByQuotes (the quote service showed it does not trade today: TMarketDayCheck).
  std::vector<TAlertEvent> Evaluate(TShowStockList& list, int64_t unixMs,
                                    const TMarketFlags& closedByQuotes = {});
  // The same at the Shanghai wall-clock time now.
  std::vector<TAlertEvent> Evaluate(TShowStockList& list, const TLocalTime& now) {
    return Evaluate(list, ShanghaiWallToUnixMs(now));
  }
  // Stores the fired days of the events' entries.
  void SaveFired(TSQLiteDB& db, const std::vector<TAlertEvent>& events) const;

 private:
  std::map<std::string, TPriceAlert> FAlerts;
};
