// Holdings and their money without the window: the exact decimal reading and writing of
// prices, quantities and costs, the money figures of one row, the totals per currency and the
// reading of the holding dialog's input.
//
// Money is exact. Prices, quantities and costs are read from their decimal text into whole
// numbers of 10^-4 units (a price of 1342.25 is 13422500); a product of two of them is in
// 10^-8 units and is formed in 128 bits. Each figure shown is rounded once, half away from
// zero, to two decimals: cents of money, or 0.01 % of a rate (0.125 -> 0.13, -0.125 -> -0.13).
// A total is the sum of its rows' rounded figures, so it always equals what the rows show.
// No binary floating point touches a figure. Every product and sum is checked: a figure
// that a 64-bit number cannot hold is kOverflowFigure, shown as "溢出", never wrapped.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/HoldingTable.h"
#include "rt/Market.h"

class TSQLiteDB;
class TStockInfo;
class TShowStockList;

// The currency of a market's prices: CNY for A-shares, HKD for Hong Kong, USD for the US.
enum class TCurrency { CNY = 0, HKD = 1, USD = 2 };
inline constexpr int kCurrencyCount = 3;
TCurrency CurrencyOfStockNum(std::string_view stockNum);
const char* CurrencyCode(TCurrency currency);  // "CNY", "HKD", "USD"
// The market whose prices are in the currency (each currency has exactly one).
inline TMarket MarketOfCurrency(TCurrency currency) {
  static_assert(static_cast<int>(TCurrency::HKD) == static_cast<int>(TMarket::HongKong) &&
                static_cast<int>(TCurrency::USD) == static_cast<int>(TMarket::US));
  return static_cast<TMarket>(currency);
}

// What stands in for every money figure while money is hidden.
inline constexpr const char* kMaskedMoney = "****";

// 10^-4 units per whole unit.
inline constexpr int64_t kDec4 = 10000;
// The largest magnitude read, in whole units (a price, a quantity or a cost).
inline constexpr int64_t kMaxDec4Whole = 100000000000LL;  // 10^11

// The largest holding the dialog and an import take, in whole units: a quantity of ten
// billion shares and a cost of one million per share. Both lie above any real holding (the
// dearest share trades below a million, and ten billion shares are more than the float of
// most listed companies), and together they keep every figure of one row within 64 bits:
// 10^10 x 10^6 = 10^16 currency units, 10^18 cents, below 2^63 (about 9.2 x 10^18).
inline constexpr int64_t kMaxHoldingQuantity = 10000000000LL;  // 10^10
inline constexpr int64_t kMaxHoldingCost = 1000000LL;          // 10^6

// A figure (cents, or a rate in 0.01 % units) beyond what 64 bits hold: a price from a
// service far above any real one, a holding stored by an earlier build beyond the bounds, or
// a total of such rows. It has no sign: it colours nothing and fires no alert.
inline constexpr int64_t kOverflowFigure = INT64_MIN;
inline constexpr const char* kOverflowText = "溢出";
inline bool IsOverflowFigure(const std::optional<int64_t>& v) {
  return v && *v == kOverflowFigure;
}

// A decimal number as a quote service sends it ("1342.25", "-0.14", "+3", "0.125") in 10^-4
// units; digits past the fourth decimal are rounded half away from zero. nullopt for text
// that is no plain decimal (empty, "--", exponent forms) or is beyond kMaxDec4Whole.
std::optional<int64_t> ParseDec4(std::string_view text);
// n / divisor rounded half away from zero (divisor > 0).
int64_t RoundHalfAway(__int128 n, int64_t divisor);
// The same as a figure: kOverflowFigure when the quotient does not fit in 64 bits (or is
// INT64_MIN itself, which stands for that).
int64_t RoundedFigure(__int128 n, int64_t divisor);
// The sum of two figures; kOverflowFigure when either is one or the sum does not fit.
int64_t AddFigures(int64_t a, int64_t b);

// Money in cents with thousands separators and two decimals: "1,234.56", "-0.50"; a positive
// amount gets "+" when plusSign; kOverflowFigure is "溢出".
std::string FormatMoney(int64_t cents, bool plusSign = true);
// A rate in 0.01 % units: "+12.34%", "-0.50%", "0.00%"; kOverflowFigure is "溢出".
std::string FormatRate(int64_t basisPoints);
// A quantity in 10^-4 units with thousands separators and only the decimals it has:
// "1,000", "0.3752", "12,345.5".
std::string FormatQuantity(int64_t quantity);
// A value in 10^-4 units as plain decimal text for storing: "1340.5", "100", "-0.0001".
std::string Dec4Text(int64_t value);
// A value in 10^-4 units with exactly `decimals` decimals (0..4), rounded half away from
// zero, without separators: "-1.84", "0.057".
std::string Dec4Fixed(int64_t value, int decimals);

struct THolding {
  int64_t Quantity = 0;         // shares, 10^-4 units, above 0
  std::optional<int64_t> Cost;  // cost price per share, 10^-4 units, 0 or more
};

// The text of a number as the user typed it, made plain: full-width digits, point, comma,
// signs and percent taken as their ASCII forms, blanks around it (also U+3000) removed, and
// the thousands separators "," between groups of three digits of the whole part removed
// (misplaced ones stay, so the text is then no number). The dialogs that read numbers
// (holding, price alert) all read them through this.
std::string PlainNumberText(std::string_view text);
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
