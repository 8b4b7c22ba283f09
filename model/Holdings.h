// Holdings and their money without the window: the money figures of one row, the totals per
// currency and the reading of the holding dialog's input. The exact decimal arithmetic they
// rest on is in model/Decimal.h.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/HoldingTable.h"
#include "model/Decimal.h"

class TSQLiteDB;
class TStockInfo;
class TShowStockList;

// The largest holding the dialog and an import take, in whole units: a quantity of ten
// billion shares and a cost of one million per share. Both lie above any real holding (the
// dearest share trades below a million, and ten billion shares are more than the float of
// most listed companies), and together they keep every figure of one row within 64 bits:
// 10^10 x 10^6 = 10^16 currency units, 10^18 cents, below 2^63 (about 9.2 x 10^18).
inline constexpr int64_t kMaxHoldingQuantity = 10000000000LL;  // 10^10
inline constexpr int64_t kMaxHoldingCost = 1000000LL;          // 10^6

struct THolding {
  int64_t Quantity = 0;         // shares, 10^-4 units, above 0
  std::optional<int64_t> Cost;  // cost price per share, 10^-4 units, 0 or more
};

// Reads one field of the holding dialog: blanks (also U+3000) around it ignored, full-width
// digits, point, comma and signs taken as their ASCII forms, and a thousands separator ","
// between groups of three digits of the whole part. Returns "" and sets value (nullopt for
// an empty field) when accepted, else the reason: not a number, negative, more than four
// decimals, too large.
std::string ParseHoldingNumber(std::string_view text, std::optional<int64_t>& value);
// Reads the dialog's two fields. Returns "" when accepted and sets holding (nullopt when both
// fields are empty: the holding is removed); else the reason, and holding is left unchanged.
// Refused besides the fields' own faults: a cost without a quantity, a quantity of zero, a
// quantity above kMaxHoldingQuantity, a cost above kMaxHoldingCost.
std::string ParseHoldingInput(std::string_view quantity, std::string_view cost,
                              std::optional<THolding>& holding);

// The figures of one row at its latest quote.
struct TRowMoney {
  TCurrency Currency = TCurrency::CNY;
  // The price change against the previous close, in 10^-4 units: the service's change amount,
  // else derived from price and percent (price x pct / (100 + pct)); nullopt without a price,
  // kOverflowFigure when the derived change does not fit (ChangeText is then "溢出").
  std::optional<int64_t> Change;
  std::string ChangeText;  // the change as shown: the service's text, or the derived value
  const THolding* Holding = nullptr;
  // Only with a holding and a price: quantity x change (0 for an entry without trades today:
  // its price is the last close); with a cost also quantity x (price - cost) and, for a cost
  // above 0, (price - cost) / cost. Cents and 0.01 % units; kOverflowFigure where a figure
  // does not fit.
  std::optional<int64_t> TodayGain;
  std::optional<int64_t> TotalGain;
  std::optional<int64_t> Rate;
};
// A row's figures; an entry without a result or with a price that is not above 0 has none
// but its currency and holding.
TRowMoney ComputeRowMoney(const TStockInfo& item, const THolding* holding);

// The total of one currency over the shown entries with a holding (TQuoteRows::Totals): the
// sum of the rows' figures that exist (nullopt when no row of the currency has one; kOverflowFigure
// when a row's figure is one or the sum does not fit).
struct TCurrencyTotal {
  TCurrency Currency = TCurrency::CNY;
  std::optional<int64_t> TodayGain;
  std::optional<int64_t> TotalGain;
};

// The totals as text lines, one per currency: "合计 CNY 今日盈亏 -184.00 持仓盈亏 +4,225.00";
// a figure that cannot be had is "--", every figure "****" when hidden.
std::vector<std::string> TotalLinesText(const std::vector<TCurrencyTotal>& totals, bool hidden);

class THoldings {
 public:
  // Replaces the holdings by the stored ones; a stored row that is not a valid holding is
  // skipped and logged.
  void Load(TSQLiteDB& db);
  // The same without writing to the store (orphans stay, unseen by the list).
  void Read(TSQLiteDB& db);
  // Stores the entry's holding and takes it over; nullopt removes it. Store errors propagate
  // and leave the holdings as they were.
  void Set(TSQLiteDB& db, const std::string& stockNum, const std::optional<THolding>& holding);
  // Takes the entry's holding over without storing it (nullopt removes it).
  void Assign(const std::string& stockNum, const std::optional<THolding>& holding);
  // The entry's holding, or nullptr.
  const THolding* Find(const std::string& stockNum) const;
  bool Empty() const { return FHoldings.empty(); }

 private:
  void TakeRows(const std::vector<THoldingRow>& rows);

  std::map<std::string, THolding, std::less<>> FHoldings;
};
