// Exact decimal numbers and money without the window: the reading and writing of prices,
// quantities and costs, and the currencies they are in.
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
#include <optional>
#include <string>
#include <string_view>

#include "rt/Market.h"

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

// The text of a number as the user typed it, made plain: full-width digits, point, comma,
// signs and percent taken as their ASCII forms, blanks around it (also U+3000) removed, and
// the thousands separators "," between groups of three digits of the whole part removed
// (misplaced ones stay, so the text is then no number). The dialogs that read numbers
// (holding, price alert) all read them through this.
std::string PlainNumberText(std::string_view text);
