/*
 * Turns typed or stored decimal text into holdings in 10^-4 units and reckons a row's money from a
 * holding and its latest quote, in integers with 128-bit products. Set writes a holding to the
 * store and then to the map through Assign; Load and Read refill the map through TakeRows. Find
 * hands out a pointer into that map and ComputeRowMoney keeps the pointer it is given in its
 * result, so a row's figures must not outlive a removal or a reload.
 */
#include "model/Holdings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>

#include "quotes/QuoteText.h"
#include "quotes/StockInfo.h"
#include "rt/RTText.h"

namespace {

// The number of decimals of a price text ("1342.25" 2, "388.600" 3, "7" 0).
int DecimalsOf(std::string_view text) {
  const size_t dot = text.find('.');
  return dot == std::string_view::npos ? 0 : static_cast<int>(text.size() - dot - 1);
}

}  // namespace

std::string ParseHoldingNumber(std::string_view text, std::optional<int64_t>& value) {
  const std::string plain = PlainNumberText(text);
  if (plain.empty()) {
    value.reset();
    return "";
  }
  const std::optional<int64_t> v = ParseDec4(plain);
  if (!v) {
    // Plain decimal syntax that still does not read is beyond kMaxDec4Whole.
    const size_t start = plain[0] == '+' || plain[0] == '-' ? 1 : 0;
    // Tells an overlong number from a typing error: after the optional sign only digits, at most
    // one point and at least one digit, so "1.2.3" is reported as not a number.
    const bool syntax = plain.find_first_not_of("0123456789.", start) == std::string::npos &&
                        plain.find('.') == plain.rfind('.') &&
                        plain.find_first_of("0123456789") != std::string::npos;
    return syntax ? "数值过大" : "“" + RTTrim(text) + "”不是数字";
  }
  if (DecimalsOf(plain) > 4) return "最多四位小数";
  if (*v < 0) return "不能为负数";
  value = v;
  return "";
}

std::string ParseHoldingInput(std::string_view quantity, std::string_view cost,
                              std::optional<THolding>& holding) {
  std::optional<int64_t> q, c;
  std::string why = ParseHoldingNumber(quantity, q);
  if (!why.empty()) return "数量：" + why;
  why = ParseHoldingNumber(cost, c);
  if (!why.empty()) return "成本价：" + why;
  // Two empty fields mean removal; this comes before the check for a missing quantity, which would
  // otherwise refuse them.
  if (!q && !c) {
    holding.reset();
    return "";
  }
  if (!q) return "有成本价时须填数量";
  if (*q == 0) return "数量须大于 0";
  if (*q > kMaxHoldingQuantity * kDec4) return "数量：不能超过 10,000,000,000";
  if (c && *c > kMaxHoldingCost * kDec4) return "成本价：不能超过 1,000,000";
  holding = THolding{*q, c};
  return "";
}

TRowMoney ComputeRowMoney(const TStockInfo& item, const THolding* holding) {
  TRowMoney r;
  r.Currency = CurrencyOfStockNum(item.StockNum);
  r.Holding = holding;
  if (!item.GetResult) return r;
  const std::optional<int64_t> price = ParseDec4(item.CurPrice);
  if (!price || *price <= 0) return r;
  // The service's own change wins; the percentage serves only when that text does not read. At
  // -100 % or less the divisor would be zero or negative, so no change is derived. At 110.00 and
  // 10 %, 1100000 x 100000 / 1100000 gives 100000, a change of 10.00.
  if (const auto given = ParseDec4(item.CurChange)) {
    r.Change = given;
    r.ChangeText = item.CurChange;
  } else if (const auto pct = ParseDec4(item.CurOver); pct && *pct > -100 * kDec4) {
    // The previous close is price / (1 + pct/100), so the change is price x pct / (100 + pct);
    // shown with the price's own decimals (at least two).
    r.Change = RoundedFigure(static_cast<__int128>(*price) * *pct, 100 * kDec4 + *pct);
    r.ChangeText = IsOverflowFigure(r.Change)
                       ? kOverflowText
                       : Dec4Fixed(*r.Change, std::max(2, DecimalsOf(item.CurPrice)));
  }
  if (holding == nullptr) return r;
  // quantity (10^-4) x price difference (10^-4) is in 10^-8 units: 10^6 of them per cent.
  constexpr int64_t kPerCent = 1000000;
  // Every factor is below 2^63, so each product fits in 128 bits; only the quotients are
  // checked.
  const int64_t todayChange = item.NoTrade ? 0 : r.Change.value_or(0);
  // An entry without trades gets a gain of 0 whatever its change; otherwise an overflowed change
  // is carried on as the marker, never multiplied as if it were a number.
  if (!item.NoTrade && IsOverflowFigure(r.Change))
    r.TodayGain = kOverflowFigure;
  else if (r.Change || item.NoTrade)
    r.TodayGain = RoundedFigure(static_cast<__int128>(holding->Quantity) * todayChange, kPerCent);
  if (holding->Cost) {
    const int64_t diff = *price - *holding->Cost;  // both read as at most 10^15 units
    // 100 shares at 12.50 with a cost of 10.00: 1000000 x 25000 / 1000000 = 25000 cents, or
    // 250.00; the rate is 25000 x 10000 / 100000 = 2500, or 25.00 %.
    r.TotalGain = RoundedFigure(static_cast<__int128>(holding->Quantity) * diff, kPerCent);
    if (*holding->Cost > 0)
      r.Rate = RoundedFigure(static_cast<__int128>(diff) * kDec4, *holding->Cost);
  }
  return r;
}

void THoldings::Load(TSQLiteDB& db) {
  TakeRows(LoadHoldingRows(db));
}

void THoldings::Read(TSQLiteDB& db) {
  TakeRows(ReadHoldingRows(db));
}

void THoldings::TakeRows(const std::vector<THoldingRow>& rows) {
  std::map<std::string, THolding, std::less<>> loaded;
  for (const THoldingRow& row : rows) {
    const auto q = ParseDec4(row.Quantity);
    const auto c = row.Cost.empty() ? std::optional<int64_t>() : ParseDec4(row.Cost);
    // An empty cost text means no cost, but one that does not read or is negative drops the whole
    // row, not just the cost.
    if (!q || *q <= 0 || (!row.Cost.empty() && (!c || *c < 0))) {
      // The stored code as the window cleans a name: no terminal escapes reach the log.
      std::fprintf(stderr, "quovix: the stored holding of %s is not valid and is skipped\n",
                   QuoteNameText(row.StockNum, 24).c_str());
      continue;
    }
    loaded[row.StockNum] = THolding{*q, c};
  }
  FHoldings = std::move(loaded);
}

void THoldings::Set(TSQLiteDB& db, const std::string& stockNum,
                    const std::optional<THolding>& holding) {
  if (!holding) {
    DeleteHoldingRow(db, stockNum);
  } else {
    SaveHoldingRow(db, {stockNum, Dec4Text(holding->Quantity),
                        holding->Cost ? Dec4Text(*holding->Cost) : std::string()});
  }
  Assign(stockNum, holding);
}

void THoldings::Assign(const std::string& stockNum, const std::optional<THolding>& holding) {
  // Assigning over an existing entry keeps its address, so pointers from Find then show the new
  // holding; erasing ends them.
  if (holding)
    FHoldings[stockNum] = *holding;
  else
    FHoldings.erase(stockNum);
}

const THolding* THoldings::Find(const std::string& stockNum) const {
  const auto it = FHoldings.find(stockNum);
  return it == FHoldings.end() ? nullptr : &it->second;
}

std::vector<std::string> TotalLinesText(const std::vector<TCurrencyTotal>& totals, bool hidden) {
  // The mask is tested first, so a hidden line does not even tell whether a figure exists.
  auto figure = [hidden](const std::optional<int64_t>& v) -> std::string {
    if (hidden) return kMaskedMoney;
    return v ? FormatMoney(*v) : "--";
  };
  std::vector<std::string> lines;
  lines.reserve(totals.size());
  for (const TCurrencyTotal& t : totals)
    lines.push_back(std::string("合计 ") + CurrencyCode(t.Currency) + " 今日盈亏 " +
                    figure(t.TodayGain) + " 持仓盈亏 " + figure(t.TotalGain));
  return lines;
}
