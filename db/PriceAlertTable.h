// The price alerts of the watch-list entries in the table Sys_PriceAlert of the
// configuration store: per entry an upper price, a lower price and a change threshold in
// percent (each may be empty), with the day each of them last fired, so that an alert that
// fired today stays quiet after a restart.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

class TSQLiteDB;

// Which threshold of an alert.
enum class TAlertKind { Upper = 0, Lower = 1, Change = 2 };
inline constexpr int kAlertKindCount = 3;

struct TPriceAlert {
  std::string StockNum;             // market prefix + six-digit code, as in the watch list
  std::optional<double> Upper;      // fires when the price is at or above it
  std::optional<double> Lower;      // fires when the price is at or below it
  std::optional<double> ChangePct;  // fires when |change in percent| is at or above it
  // The day (yyyymmdd) each threshold last fired, by TAlertKind; empty: not yet.
  std::array<std::string, kAlertKindCount> FiredOn;

  std::optional<double>& Threshold(TAlertKind kind);
  const std::optional<double>& Threshold(TAlertKind kind) const;
  std::string& Fired(TAlertKind kind) { return FiredOn[static_cast<int>(kind)]; }
  const std::string& Fired(TAlertKind kind) const { return FiredOn[static_cast<int>(kind)]; }
  // No threshold set: the alert is as good as none.
  bool IsEmpty() const { return !Upper && !Lower && !ChangePct; }
};

// Every stored alert, read without writing. Alerts left behind by entries that are no longer in
// the stored watch list (deleted by a build that knew no alerts) are left out; while the stored
// list is still empty (the default list) all are read. Saving the list deletes those left out.
std::vector<TPriceAlert> LoadPriceAlerts(TSQLiteDB& db);
// Stores the alert of its entry, replacing the stored one; an empty alert deletes it.
void SavePriceAlert(TSQLiteDB& db, const TPriceAlert& alert);
// Deletes the alerts whose entry is not in Sys_StockList (inside the caller's transaction).
void DeleteOrphanPriceAlerts(TSQLiteDB& db);
