// The money of holdings: exact decimal figures per row, totals per currency, the dialog's
// input rules and the storing round trip.
#include "model/Holdings.h"
#include "model/QuoteRow.h"

#include <gtest/gtest.h>

#include <utility>

#include "quotes/StockInfo.h"

namespace {

// The totals of the holdings over the entries the rows show.
std::vector<TCurrencyTotal> TotalsOf(const TShowStockList& list, const THoldings& holdings) {
  TRowOptions options;
  // Only the address is stored, so the holdings have to outlive the BuildQuoteRows call. Totals is
  // returned by value, so nothing refers to options afterwards.
  options.Money.Holdings = &holdings;
  return BuildQuoteRows(list, options).Totals;
}

// Price, change and percentage stay text so that their decimals survive: a change missing from the
// quote is derived with the price's own decimals, three for "388.600". bVisible is set because
// hidden entries are left out of the totals.
TStockInfo Quote(const char* code, const char* price, const char* change, const char* pct,
                 bool result = true, bool noTrade = false) {
  TStockInfo s;
  s.StockNum = code;
  s.StockName = code;
  s.bVisible = true;
  s.CurPrice = price;
  s.CurChange = change;
  s.CurOver = pct;
  s.GetResult = result;
  s.NoTrade = noTrade;
  return s;
}

// No value gives an empty text, which keeps "no figure" apart from a real "0.00". An overflowed
// figure is not such a gap: it has a value, which the formatters write as 溢出.
std::string Shown(const std::optional<int64_t>& v, bool rate = false) {
  if (!v) return "";
  return rate ? FormatRate(*v) : FormatMoney(*v);
}

THolding Hold(const char* quantity, const char* cost) {
  // Starts empty, so a refused input, which leaves h alone, falls through to a default THolding.
  // The failed EXPECT_EQ has already marked the test by then, and an empty optional is not
  // dereferenced.
  std::optional<THolding> h;
  EXPECT_EQ(ParseHoldingInput(quantity, cost, h), "") << quantity << " " << cost;
  return h.value_or(THolding{});
}

TEST(Holdings, RowFiguresAreExactDecimalsRoundedHalfAwayFromZero) {
  struct {
    const char* Name;
    TStockInfo Item;
    const char *Quantity, *Cost;  // quantity "": no holding
    // A missing change is derived from price and percentage: 388.600 / 0.975 = 398.5641, so the
    // change is -9.9641. The text shows -9.964, yet the gain on 100 shares is -996.41 and not
    // -996.40, so gains must not be worked from the shown text.
    const char *Change, *Today, *Total, *Rate;
  } cases[] = {
      {"A-share with cost", Quote("sh600519", "1342.25", "-1.84", "-0.14"), "100", "1300", "-1.84",
       "-184.00", "+4,225.00", "+3.25%"},
      {"US fractional shares", Quote("usAAPL", "189.9876", "1.2345", "0.65"), "0.3752", "180.5",
       "1.2345", "+0.46", "+3.56", "+5.26%"},
      // 1.005 and 0.125 have no exact binary form: a double would round them down.
      {"half a cent rounds away from zero", Quote("sz000002", "11.005", "1.005", "10.05"), "1",
       "11.13", "1.005", "+1.01", "-0.13", "-1.12%"},
      {"half a cent below zero", Quote("sz000002", "6.795", "-0.005", "-0.07"), "1", "", "-0.005",
       "-0.01", "", ""},
      {"no cost: today's gain only", Quote("hk00700", "388.600", "3.200", "0.83"), "200", "",
       "3.200", "+640.00", "", ""},
      {"cost 0: gain but no rate", Quote("sh600000", "5", "0.1", "2.04"), "10", "0", "0.1", "+1.00",
       "+50.00", ""},
      {"change derived from percent", Quote("sz000001", "11.00", "", "10.00"), "100", "10", "1.00",
       "+100.00", "+100.00", "+10.00%"},
      {"derived with the price's decimals", Quote("hk00005", "388.600", "--", "-2.5"), "100", "",
       "-9.964", "-996.41", "", ""},
      {"suspended: no gain today", Quote("sh600001", "12.34", "0.56", "4.76", true, true), "1000",
       "10", "0.56", "0.00", "+2,340.00", "+23.40%"},
      {"large position", Quote("usBRK.A", "712345.67", "-1234.56", "-0.17"), "1234.5", "600000",
       "-1234.56", "-1,524,064.32", "+138,690,729.62", "+18.72%"},
      {"no result", Quote("sh600519", "1342.25", "-1.84", "-0.14", false), "100", "1300", "", "",
       "", ""},
      {"price not a number", Quote("sh600519", "--", "--", "--"), "100", "1300", "", "", "", ""},
      {"price zero", Quote("sh600519", "0.00", "0.00", "0.00"), "100", "1300", "", "", "", ""},
      {"no holding", Quote("sh600519", "1342.25", "-1.84", "-0.14"), "", "", "-1.84", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The default THolding is a mere filler: without a quantity the next line passes null, and the
    // row then keeps its change text but has no money figures.
    const THolding h = c.Quantity[0] ? Hold(c.Quantity, c.Cost) : THolding{};
    const TRowMoney r = ComputeRowMoney(c.Item, c.Quantity[0] ? &h : nullptr);
    EXPECT_EQ(r.ChangeText, c.Change);
    EXPECT_EQ(Shown(r.TodayGain), c.Today);
    EXPECT_EQ(Shown(r.TotalGain), c.Total);
    // A cost of 0 leaves the rate empty, as there is nothing to divide by, while the total gain
    // stands: 10 × (5 − 0) = +50.00.
    EXPECT_EQ(Shown(r.Rate, true), c.Rate);
  }
}

TEST(Holdings, TotalsArePerCurrencyAndAddTheRowsAsShown) {
  TShowStockList list;
  auto add = [&list](TStockInfo s) {
    list.StockList.push_back(std::make_unique<TStockInfo>(std::move(s)));
  };
  add(Quote("usAAPL", "189.99", "1.11", "0.59"));
  add(Quote("sh600519", "1342.25", "-1.84", "-0.14"));
  add(Quote("sz000002", "10.005", "0.005", "0.05"));  // +0.01 each time, not 0.03 / 3
  add(Quote("sz000003", "10.005", "0.005", "0.05"));
  add(Quote("sz000004", "10.005", "0.005", "0.05"));
  add(Quote("hk00700", "--", "--", "--", false));  // held, but no quote yet
  add(Quote("sz399001", "9876.54", "25.79", "0.26"));
  // back() is the entry just added, so this has to follow that add directly. Were the entry
  // counted, its 10 × 25.79 = 257.90 would join the CNY sum.
  list.StockList.back()->bVisible = false;  // hidden: not counted

  THoldings holdings;
  // With nothing held the result is an empty vector, not currencies with empty figures.
  EXPECT_TRUE(TotalsOf(list, holdings).empty());
  EXPECT_TRUE(TotalsOf(list, holdings).empty());

  // Taken over without a store, read as the dialog reads them.
  struct {
    const char *Code, *Quantity, *Cost;
  } held[] = {{"usAAPL", "2", "200"},    {"sh600519", "100", "1300"}, {"sz000002", "1", ""},
              {"sz000003", "1", ""},     {"sz000004", "1", "10.005"}, {"hk00700", "500", "300"},
              {"sz399001", "10", "9000"}};
  std::vector<THolding> hs;
  for (const auto& h : held) hs.push_back(Hold(h.Quantity, h.Cost));
  for (size_t i = 0; i < hs.size(); ++i) holdings.Assign(held[i].Code, hs[i]);
  EXPECT_FALSE(TotalsOf(list, holdings).empty());
  const std::vector<TCurrencyTotal> t = TotalsOf(list, holdings);
  // The currencies come as CNY, HKD, USD although usAAPL is first in the list. ASSERT ends the
  // test here if the vector is shorter, before the indexing below.
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].Currency, TCurrency::CNY);
  // Rows are rounded before they are added: -184.00 + 3 × 0.01 = -183.97. Adding first would make
  // the three 0.015, and the sum -183.98 or -183.99.
  EXPECT_EQ(Shown(t[0].TodayGain), "-183.97");
  // Rows without a cost add nothing here, and sz000004 was bought at its present price, which
  // leaves the 4,225.00 of sh600519.
  EXPECT_EQ(Shown(t[0].TotalGain), "+4,225.00");
  EXPECT_EQ(t[1].Currency, TCurrency::HKD);
  // hk00700 is held, so its currency is listed, but without a quote both sums stay empty instead
  // of claiming 0.00.
  EXPECT_FALSE(t[1].TodayGain);
  EXPECT_FALSE(t[1].TotalGain);
  EXPECT_EQ(t[2].Currency, TCurrency::USD);
  EXPECT_EQ(Shown(t[2].TodayGain), "+2.22");
  EXPECT_EQ(Shown(t[2].TotalGain), "-20.02");
}

// Only the shown group counts: a held entry of another group is neither in the totals nor
// a reason for the total lines.
TEST(Holdings, TotalsCountOnlyTheShownGroup) {
  TShowStockList list;
  // The first element names std::pair and so fixes the list's element type; the bare braces after
  // it are converted to that type.
  for (const auto& [code, group] : {std::pair{"sh600519", 1}, {"usAAPL", 2}, {"sz000002", 0}}) {
    list.StockList.push_back(std::make_unique<TStockInfo>(Quote(code, "10", "1", "11.11")));
    list.StockList.back()->GroupId = group;
  }
  THoldings holdings;
  holdings.Assign("usAAPL", Hold("3", "8"));
  list.ShownGroup = 1;
  EXPECT_TRUE(TotalsOf(list, holdings).empty());
  EXPECT_TRUE(TotalsOf(list, holdings).empty());
  holdings.Assign("sh600519", Hold("100", "9"));
  holdings.Assign("sz000002", Hold("1", ""));  // not placed in a group yet: shown everywhere
  const std::vector<TCurrencyTotal> t = TotalsOf(list, holdings);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].Currency, TCurrency::CNY);
  // 100 × 1 from sh600519 plus 1 × 1 from the ungrouped sz000002. The latter has no cost, so the
  // total gain below is 100 × (10 − 9) alone.
  EXPECT_EQ(Shown(t[0].TodayGain), "+101.00");
  EXPECT_EQ(Shown(t[0].TotalGain), "+100.00");
  list.ShownGroup = 2;
  ASSERT_EQ(TotalsOf(list, holdings).size(), 2u);  // sz000002 (CNY) and usAAPL (USD)
  EXPECT_EQ(Shown(TotalsOf(list, holdings)[1].TotalGain), "+6.00");
}

// Grouping commas must split off threes: 1,340 is read as 1340 while 1,34,0 is refused. A fifth
// decimal is refused rather than rounded. Two blank fields are no error: they remove the holding.
TEST(Holdings, DialogInputIsReadExactlyOrRefusedWithAReason) {
  struct {
    const char *Quantity, *Cost;
    const char* Error;                // "" accepted
    const char *Stored, *StoredCost;  // Dec4Text of what is kept; "-" for removal
  } cases[] = {
      {"100", "1340.5", "", "100", "1340.5"},
      {"１３４０", "", "", "1340", ""},
      {"1,340", "１，２３４．５", "", "1340", "1234.5"},
      {" 12,345,678.5 ",
       "\xE3\x80\x80"
       "0.0001",
       "", "12345678.5", "0.0001"},
      {"0.3752", "0", "", "0.3752", "0"},
      {"", "  ", "", "-", "-"},
      {"abc", "", "数量：“abc”不是数字", "", ""},
      {"1,34,0", "", "数量：“1,34,0”不是数字", "", ""},
      {"1e3", "", "数量：“1e3”不是数字", "", ""},
      {"1.2.3", "", "数量：“1.2.3”不是数字", "", ""},
      {"-5", "", "数量：不能为负数", "", ""},
      {"100", "-1", "成本价：不能为负数", "", ""},
      {"100", "x1", "成本价：“x1”不是数字", "", ""},
      {"1.23456", "", "数量：最多四位小数", "", ""},
      {"999999999999", "", "数量：数值过大", "", ""},
      {"10,000,000,000", "1,000,000", "", "10000000000", "1000000"},  // the bounds themselves
      {"100000000000", "", "数量：不能超过 10,000,000,000", "", ""},
      {"10000000000.0001", "", "数量：不能超过 10,000,000,000", "", ""},
      {"1", "1000000.0001", "成本价：不能超过 1,000,000", "", ""},
      {"0", "10", "数量须大于 0", "", ""},
      {"0", "", "数量须大于 0", "", ""},
      {"", "10", "有成本价时须填数量", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Quantity) + " | " + c.Cost);
    std::optional<THolding> h = THolding{7, 8};  // left as is on a refusal
    EXPECT_EQ(ParseHoldingInput(c.Quantity, c.Cost, h), c.Error);
    if (c.Error[0]) {
      ASSERT_TRUE(h);
      EXPECT_EQ(h->Quantity, 7);
    } else if (std::string(c.Stored) == "-") {
      // Removal is a success with an empty optional. Only the error text tells it from a refusal,
      // which keeps the preset holding.
      EXPECT_FALSE(h);
    } else {
      ASSERT_TRUE(h);
      EXPECT_EQ(Dec4Text(h->Quantity), c.Stored);
      // No cost and a cost of 0 are stored differently: the first is an empty optional, the second
      // reads "0".
      EXPECT_EQ(h->Cost ? Dec4Text(*h->Cost) : "", c.StoredCost);
    }
  }
}

// Figures that 64 bits cannot hold: a holding stored beyond the input's bounds (the probe's
// 10^11 shares at 10^6 once showed -84,467,440,737,095,516.16), prices no real share has, and
// totals of rows that each fit. Each shows "溢出"; the bounds themselves still fit.
TEST(Holdings, FiguresBeyondSixtyFourBitsShowOverflowNeverAWrappedNumber) {
  // Holdings in this test count in steps of 0.0001, so one share is kShare and a raw cost of 1
  // means 0.0001. Writing them directly gets past the bounds ParseHoldingInput enforces.
  constexpr int64_t kShare = kDec4;
  struct {
    const char* Name;
    TStockInfo Item;
    THolding Holding;
    // 10^11 shares × 10^6 is 10^19 cents, above the 64-bit limit of about 9.22 × 10^18; the bounds
    // give 10^18 cents and fit. In the last case the total overflows, yet the rate of -100.00% is
    // still shown, so one overflow must not spoil the other figures.
    const char *Change, *Today, *Total, *Rate;
  } rows[] = {
      {"10^11 shares at 10^6",
       Quote("sh600519", "1000000", "1000000", "100"),
       {100000000000 * kShare, std::nullopt},
       "1000000",
       "溢出",
       "",
       ""},
      {"the bounds: 10^10 shares, cost and price 10^6",
       Quote("usBRK.A", "1000000", "1000000", "100"),
       {kMaxHoldingQuantity * kShare, kMaxHoldingCost * kShare},
       "1000000",
       "+10,000,000,000,000,000.00",
       "0.00",
       "0.00%"},
      {"a change derived from -99.9999 %",
       Quote("sz000002", "100000000000", "", "-99.9999"),
       {1 * kShare, std::nullopt},
       "溢出",
       "溢出",
       "",
       ""},
      {"a rate on a cost of 0.0001",
       Quote("sz000002", "100000000000", "0", "0"),
       {1 * kShare, 1},
       "0",
       "0.00",
       "+100,000,000,000.00",
       "溢出"},
      {"a loss beyond 64 bits",
       Quote("sh600519", "0.0001", "-100000000000", "-100"),
       {kMaxHoldingQuantity * kShare, 100000000000 * kShare},
       "-100000000000",
       "溢出",
       "溢出",
       "-100.00%"},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.Name);
    const TRowMoney r = ComputeRowMoney(c.Item, &c.Holding);
    EXPECT_EQ(r.ChangeText, c.Change);
    EXPECT_EQ(Shown(r.TodayGain), c.Today);
    EXPECT_EQ(Shown(r.TotalGain), c.Total);
    EXPECT_EQ(Shown(r.Rate, true), c.Rate);
  }

  // Ten rows at the bounds each fit (10^18 cents); their sum does not. Nor does a sum that
  // takes an overflowed row.
  TShowStockList list;
  THoldings holdings;
  for (int i = 0; i < 10; ++i) {
    const std::string code = "sz00000" + std::to_string(i);
    list.StockList.push_back(
        std::make_unique<TStockInfo>(Quote(code.c_str(), "1000000", "1000000", "100")));
    holdings.Assign(code, Hold("10000000000", "0"));
  }
  list.StockList.push_back(std::make_unique<TStockInfo>(Quote("hk00700", "1000000", "1", "0")));
  // Today's gain here is 10^11 × 1 and fits; the total gain of nearly 10^17, or 10^19 cents, does
  // not.
  holdings.Assign("hk00700", THolding{100000000000 * kShare, 1});
  list.StockList.push_back(std::make_unique<TStockInfo>(Quote("hk00005", "1", "1", "100")));
  holdings.Assign("hk00005", Hold("1", "1"));
  const std::vector<TCurrencyTotal> t = TotalsOf(list, holdings);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(Shown(t[0].TodayGain), "溢出");
  EXPECT_EQ(Shown(t[0].TotalGain), "溢出");
  // hk00700's 100,000,000,000.00 plus 1.00 from hk00005. Overflow is kept per figure, so the total
  // gain beside it can be 溢出 while this sum stays exact.
  EXPECT_EQ(Shown(t[1].TodayGain), "+100,000,000,001.00");
  EXPECT_EQ(Shown(t[1].TotalGain), "溢出");
  EXPECT_EQ(TotalLinesText(t, false)[0], "合计 CNY 今日盈亏 溢出 持仓盈亏 溢出");
}

}  // namespace
