// The alerts fired today, for the list "今日提醒" and the tooltip of an entry's ⚑ mark: each
// with its time on its market's own clock and its text (with the amounts masked too, for while
// money is hidden). An alert belongs to its market's day: once that market's date has moved
// on, it is dropped (a US alert stays through the New York session, past midnight in Beijing).
// They are stored under kTodayAlertsKey as they fire, so a restart on the same market day
// shows them again.
//
//   alerts.Load(db);                 // the stored ones; a broken value is logged and skipped
//   alerts.Add(market, unixMs, ...);
//   alerts.Store(db, unixMs);        // the alerts of their markets' current days
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "rt/Clock.h"
#include "rt/Market.h"

inline constexpr const char* kTodayAlertsKey = "TodayAlerts_Json";

struct TTodayAlert {
  TMarket Market = TMarket::AShare;
  int64_t UnixMs = 0;      // the instant it fired
  TLocalTime Time;         // on the market's clock
  std::string StockNum;    // the entry of a price alert; empty for a day-gain alert
  std::string Text;        // "贵州茅台 1342.25 突破上限 1340.00"
  std::string MaskedText;  // the same with every amount "****" (equal for a price alert)
  const std::string& Shown(bool moneyHidden) const { return moneyHidden ? MaskedText : Text; }
};

// The time as the list shows it: "10:31:05", with the market's name for Hong Kong and US
// alerts ("09:35:00 美股").
std::string TodayAlertTime(const TTodayAlert& alert);

class TShowStockList;
class TSQLiteDB;

class TTodayAlerts {
 public:
  // The most alerts kept; beyond it the oldest go.
  static constexpr size_t kMaxAlerts = 500;

  // Records an alert fired at the instant unixMs.
  void Add(TMarket market, int64_t unixMs, std::string stockNum, std::string text,
           std::string maskedText);
  // The alerts of their markets' current days at unixMs, oldest first; older ones are dropped.
  const std::vector<TTodayAlert>& Entries(int64_t unixMs);
  // Reads the stored alerts in place of those in memory; a value that cannot be read is
  // logged and leaves none. Errors of the store propagate.
  void Load(TSQLiteDB& db);
  // Stores the alerts of their markets' current days at unixMs. Errors of the store propagate.
  void Store(TSQLiteDB& db, int64_t unixMs);
  // The tooltip of an entry's mark: one line per alert of the entry today ("10:31:05 贵州茅台
  // 1342.25 突破上限 1340.00"); a note when none is in memory (fired before a restart).
  std::string MarkTip(const std::string& stockNum, int64_t unixMs);

 private:
  std::vector<TTodayAlert> FEntries;
};
