// The quote window's rules: the rows (which entries, their cells, colours and marks) and how
// they are painted, refresh schedule, first-run condition, position clamp and the reading of
// stored numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/Holdings.h"
#include "model/MarketState.h"
#include "model/QuoteRow.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "quotes/StockAPI_TX.h"
#include "quotes/StockInfo.h"

namespace {

void Add(TShowStockList& list, const std::string& num, const std::string& name, bool visible,
         bool result, const std::string& price = "10.00", const std::string& zf = "1.25") {
  auto s = std::make_unique<TStockInfo>();
  s->StockNum = num;
  s->StockName = name;
  s->bVisible = visible;
  s->GetResult = result;
  s->CurPrice = price;
  s->CurOver = zf;
  list.StockList.push_back(std::move(s));
}

using V = std::vector<std::string>;

TRowOptions Options(bool showHead, bool waiting = false, const TMoneyView& money = {},
                    int upDown = UpDown_None) {
  TRowOptions o;
  o.ShowHead = showHead;
  o.Waiting = waiting;
  o.Money = money;
  o.UpDownChoice = upDown;
  return o;
}

std::vector<TQuoteRow> Rows(const TShowStockList& list, bool showHead, bool waiting = false,
                            const TMoneyView& money = {}) {
  return BuildQuoteRows(list, Options(showHead, waiting, money)).Rows;
}

// One column's cells, row after row.
V Column(const std::vector<TQuoteRow>& rows, TQuoteColumn column) {
  V cells;
  for (const TQuoteRow& row : rows) cells.push_back(row.Cells[static_cast<size_t>(column)].Text);
  return cells;
}

V Numbers(const std::vector<TQuoteRow>& rows) {
  V numbers;
  for (const TQuoteRow& row : rows)
    numbers.push_back(row.Kind == TRowKind::Header  ? "<head>"
                      : row.Kind == TRowKind::Total ? "<total>"
                                                    : row.StockNum);
  return numbers;
}

}  // namespace

// How the rows are painted: one text per column, the cells padded (two blanks before a cell of
// the change column), "<br>" between the lines, no break after a single line.
TEST(QuoteRows, RowsArePaintedAsPaddedBreakJoinedTexts) {
  TShowStockList list;
  Add(list, "sh600519", "贵州茅台", true, true, "1688.00", "-0.39");
  TColumnTexts t = ColumnTextsOf(Rows(list, false));
  EXPECT_EQ(t[Col_Code], " 600519 ");
  EXPECT_EQ(t[Col_Name], " 贵州茅台 ");
  EXPECT_EQ(t[Col_Price], " 1688.00 ");
  EXPECT_EQ(t[Col_ZF], "  -0.39% ");
  EXPECT_EQ(t[Col_Quantity], "   ") << "an empty cell keeps its padding";

  list.StockList[0]->StockNum = "sh000001";
  list.StockList[0]->StockName = "上证指数";
  Add(list, "sz399001", "深证成指", true, true, "9532.77", "1.05");
  t = ColumnTextsOf(Rows(list, true));
  EXPECT_EQ(t[Col_Code], " 代码 <br> 000001 <br> 399001 ");
  EXPECT_EQ(t[Col_Name], " 名称 <br> 上证指数 <br> 深证成指 ");
  EXPECT_EQ(t[Col_Price], " 当前价 <br> 1688.00 <br> 9532.77 ");
  EXPECT_EQ(t[Col_ZF], "  涨跌幅 <br>  -0.39% <br>  1.05% ");
  EXPECT_EQ(t[Col_GainRate], "  收益率 <br>   <br>   ");

  // No rows: every column empty; the header alone: the header cells.
  TShowStockList none;
  Add(none, "sh000001", "A", true, false);
  EXPECT_EQ(ColumnTextsOf(Rows(none, false)), TColumnTexts{});
  EXPECT_TRUE(Rows(none, false).empty());
  const std::vector<TQuoteRow> head = Rows(none, true);
  ASSERT_EQ(head.size(), 1u);
  EXPECT_EQ(head[0].Kind, TRowKind::Header);
  EXPECT_EQ(Column(head, Col_ZF), V{"涨跌幅"});
  EXPECT_EQ(ColumnTextsOf(head)[Col_TodayGain], "  今日盈亏 ");
}

// Which entries become rows: with quotes, the shown entries that hold one; before the first
// result, every shown entry up to MaxShowStockCount, "--" where a quote is missing.
TEST(QuoteRows, WhichEntriesBecomeRows) {
  TShowStockList list;
  Add(list, "sh000001", "A", false, true);  // hidden
  Add(list, "sz399001", "B", true, false);  // no result
  Add(list, "sh600000", "C", true, true, "9.99", "0.10");
  Add(list, "sh600001", "D", false, false);
  Add(list, "hk00700", "E", true, true, "388.600", "0.83");
  list.StockList.back()->GroupId = 2;  // another group's
  list.ShownGroup = 1;

  std::vector<TQuoteRow> rows = Rows(list, false);
  EXPECT_EQ(Numbers(rows), (V{"sh600000"}));
  EXPECT_EQ(Column(rows, Col_Name), V{"C"});
  EXPECT_EQ(Column(rows, Col_ZF), V{"0.10%"});
  EXPECT_TRUE(rows[0].Quoted);

  rows = Rows(list, true, true);
  EXPECT_EQ(Numbers(rows), (V{"<head>", "sz399001", "sh600000"}));
  EXPECT_EQ(Column(rows, Col_Code), (V{"代码", "399001", "600000"}));
  EXPECT_EQ(Column(rows, Col_Price), (V{"当前价", "--", "9.99"}));
  EXPECT_EQ(Column(rows, Col_ZF), (V{"涨跌幅", "--", "0.10%"}));
  EXPECT_FALSE(rows[1].Quoted);
  EXPECT_EQ(rows[2].Market, TMarket::AShare);

  list.ShownGroup = 0;
  EXPECT_EQ(Numbers(Rows(list, false)), (V{"sh600000", "hk00700"}));
  EXPECT_EQ(Rows(list, false)[1].Market, TMarket::HongKong);
  for (int i = 0; i < 12; ++i) Add(list, "sz" + std::to_string(300000 + i), "X", true, false);
  EXPECT_EQ(Rows(list, false, true).size(), size_t(MaxShowStockCount));
  EXPECT_EQ(Rows(list, false).size(), 2u) << "with quotes, the entries that hold one";
  // The markets of the rows before the first result.
  EXPECT_EQ(MarketsShown(list), (TMarketFlags{true, true, false}));
  EXPECT_TRUE(AnyQuoteShown(list));
}

// A service's name with "<br>" in it once split its row, so that the next rows showed its
// pieces; a 5,000-character name or price made the window wider than any screen. What the
// Tencent source reads is cleaned: every column keeps one line per row.
TEST(QuoteRows, HostileServiceTextsKeepEveryRowInItsPlace) {
  TShowStockList list;
  for (const char* code : {"sh600519", "sz000001", "sh600036", "sz000858"})
    Add(list, code, "", true, false);
  const std::string answer =
      "v_s_sh600519=\"1~A<br>B<br>C~600519~1342.25~-1.84~-0.14~~\";\n"
      "v_s_sz000001=\"51~平安银行~000001~11.50~0.1~0.87~~\";\n"
      "v_s_sh600036=\"1~" +
      std::string(5000, 'W') + "~600036~" + std::string(5000, '9') +
      "~0~inf~~\";\n"
      "v_s_sz000858=\"51~五 粮\n液~000858~150.00~1~0.5~~\";\n";
  TStockAPI_TX::ParseAnswer(answer, list);
  const std::vector<TQuoteRow> rows = Rows(list, true);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(Column(rows, Col_Name),
            (V{"名称", "ABC", "平安银行", std::string(15, 'W') + "…", "五 粮液"}));
  EXPECT_EQ(rows[3].Cells[Col_Price].Text, "--");
  EXPECT_EQ(rows[3].Cells[Col_ZF].Text, "--%");
  // Painted, every column has one line per row.
  for (const std::string& text : ColumnTextsOf(rows)) {
    size_t lines = 1;
    for (size_t p = text.find(kColumnBreak); p != std::string::npos;
         p = text.find(kColumnBreak, p + 1))
      ++lines;
    EXPECT_EQ(lines, 5u) << text;
  }
}

TEST(RefreshSchedule, TradingHoursTable) {
  struct Case {
    int hour, min;
    bool beforeFirstSuccess, afterFirstSuccess;
  } cases[] = {
      {8, 59, false, false}, {9, 0, true, false},   {9, 10, true, false},   {9, 11, true, true},
      {11, 34, true, true},  {11, 35, true, false}, {12, 30, true, false},  {12, 55, true, false},
      {12, 56, true, true},  {15, 4, true, true},   {15, 5, true, false},   {15, 59, true, false},
      {16, 0, false, false}, {0, 0, false, false},  {23, 59, false, false},
  };
  // The A-shares' refresh hours (the window's market state asks them of every market).
  const TMarketHours ashare = MarketHoursOn(TMarket::AShare);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hour << ":" << c.min);
    EXPECT_EQ(InRefreshHours(ashare, c.hour * 100 + c.min, false), c.beforeFirstSuccess);
    EXPECT_EQ(InRefreshHours(ashare, c.hour * 100 + c.min, true), c.afterFirstSuccess);
  }
}

TEST(RefreshSchedule, IntervalNoticeModeAndTickWrap) {
  EXPECT_FALSE(RefreshIntervalPassed(false, 1000 + 9'000, 1000, 10));
  EXPECT_TRUE(RefreshIntervalPassed(false, 1000 + 10'000, 1000, 10));
  EXPECT_TRUE(RefreshIntervalPassed(false, 1000 + 3'000, 1000, 3));
  EXPECT_FALSE(RefreshIntervalPassed(true, 1000 + 60'000, 1000, 10));
  // The tick count wrapped past 2^32 since the last fetch: 5 s and 11 s later.
  EXPECT_FALSE(RefreshIntervalPassed(false, 1000, 0xFFFFFFFFu - 3'999, 10));
  EXPECT_TRUE(RefreshIntervalPassed(false, 7000, 0xFFFFFFFFu - 3'999, 10));
}

// The one-second timer's ticks come a few milliseconds early or late; the tick nearest the due
// instant refreshes. A tick 1 ms early used to wait a whole further second (3 s gave 4 s).
TEST(RefreshSchedule, TheTickNearestTheDueInstantRefreshes) {
  struct Case {
    uint32_t elapsedMs;
    int refreshTime;
    bool due;
  } cases[] = {
      {1'999, 3, false}, {2'499, 3, false},  {2'500, 3, true},    {2'999, 3, true},
      {3'000, 3, true},  {4'499, 5, false},  {4'998, 5, true},    {9'499, 10, false},
      {9'950, 10, true}, {29'700, 30, true}, {28'600, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.elapsedMs << " ms of " << c.refreshTime << " s");
    EXPECT_EQ(RefreshIntervalPassed(false, 5'000 + c.elapsedMs, 5'000, c.refreshTime), c.due);
  }
}

TEST(FirstRun, OnlyTheUntouchedDefaultListOpensTheSettings) {
  TShowStockList def;
  Add(def, "sh000001", "上证指数", true, true);
  Add(def, "sz399001", "深证成指", true, true);
  EXPECT_TRUE(IsDefaultWatchList(def));

  TShowStockList swapped;
  Add(swapped, "sz399001", "深证成指", true, true);
  Add(swapped, "sh000001", "上证指数", true, true);
  EXPECT_FALSE(IsDefaultWatchList(swapped));

  Add(def, "sh600519", "贵州茅台", true, true);
  EXPECT_FALSE(IsDefaultWatchList(def));
  EXPECT_FALSE(IsDefaultWatchList(TShowStockList{}));
}

TEST(PositionClamp, KeepsTheWindowInTheWorkArea) {
  struct Case {
    int pos, areaStart, areaSize, window, expected;
  } cases[] = {
      {-500, 0, 1280, 300, 10},   // off the left edge
      {100, 0, 1280, 300, 100},   // inside
      {5000, 0, 1280, 300, 980},  // beyond the right edge: area minus window
      {0, 0, 1280, 300, 10},      // at least 10
      {50, 0, 200, 300, 10},      // window larger than the area: the lower bound wins
      {0, 27, 773, 100, 37},      // an area that starts below a top panel
      {900, 27, 773, 100, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    EXPECT_EQ(ClampToWorkArea(c.pos, c.areaStart, c.areaSize, c.window), c.expected);
  }
}

TEST(StoredNumbers, WholeNumbersOrTheDefault) {
  EXPECT_EQ(ParseIntOr("113", 1), 113);
  EXPECT_EQ(ParseIntOr("-500", 1), -500);
  EXPECT_EQ(ParseIntOr("0", 1), 0);
  for (const char* bad : {"", "abc", "12.5", "12px", " 12", "99999999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ParseIntOr(bad, 7), 7);
  }
}

// (choice, change) -> colour of the price and change cells; 0 is the normal text colour.
TEST(UpDownColors, ChoiceAndSignTable) {
  struct Case {
    int choice;
    const char* change;
    uint32_t color;
  } cases[] = {
      {UpDown_None, "1.25", 0},
      {UpDown_None, "-1.25", 0},
      {UpDown_RedUp, "1.25", kUpDownRed},
      {UpDown_RedUp, "-0.39", kUpDownGreen},
      {UpDown_RedUp, "0.00", 0},
      {UpDown_RedUp, "-0.00", 0},
      {UpDown_RedUp, "+0.01", kUpDownRed},
      {UpDown_RedUp, "", 0},
      {UpDown_GreenUp, "1.25", kUpDownGreen},
      {UpDown_GreenUp, "-0.39", kUpDownRed},
      {UpDown_GreenUp, "0", 0},
      {7, "1.25", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpDownColorFor(c.choice, c.change), c.color) << c.choice << " " << c.change;
}

// The price and change cells are coloured by the change's sign, the header and the waiting
// rows never; a column without a coloured cell paints without a colour list.
TEST(QuoteRows, ColoursFollowTheChangesSign) {
  TShowStockList list;
  Add(list, "sh000001", "上证指数", true, true, "3050.12", "-0.39");
  Add(list, "sz399001", "深证成指", false, true, "9532.77", "1.05");  // hidden
  Add(list, "sh600000", "浦发银行", true, false);                     // no result
  Add(list, "sh600519", "贵州茅台", true, true, "1700.00", "0.00");
  Add(list, "sz000858", "五粮液", true, true, "150.00", "2.10");
  TColumnColors colors =
      ColumnColorsOf(BuildQuoteRows(list, Options(true, false, {}, UpDown_RedUp)).Rows);
  EXPECT_EQ(colors[Col_Price], (std::vector<uint32_t>{0, kUpDownGreen, 0, kUpDownRed}));
  EXPECT_EQ(colors[Col_ZF], colors[Col_Price]);
  EXPECT_TRUE(colors[Col_Code].empty());
  colors = ColumnColorsOf(BuildQuoteRows(list, Options(false, false, {}, UpDown_GreenUp)).Rows);
  EXPECT_EQ(colors[Col_Change], (std::vector<uint32_t>{kUpDownRed, 0, kUpDownGreen}));
  for (const TRowOptions& o :
       {Options(true, false, {}, UpDown_None), Options(true, true, {}, UpDown_RedUp)})
    for (const auto& column : ColumnColorsOf(BuildQuoteRows(list, o).Rows))
      EXPECT_TRUE(column.empty());
}

// The name cell: the alias for the name, cleaned as a fetched name is (stored names from an
// earlier build or a hand edit keep one row per entry and a bounded width); the alert mark
// after it in the window's rows, not in the text views'; only aliases when names are hidden.
TEST(QuoteRows, NameCellsAliasesAndMarks) {
  struct Case {
    const char* Title;
    std::string Name, Alias, Shown;
  } cases[] = {
      {"BreakInName", "贵州<br>茅台", "", "贵州茅台"},
      {"BreakInAlias", "贵州茅台", "茅<BR/>子", "茅子"},
      {"LineSeparator", "贵州\u2028茅台\n", "", "贵州茅台"},
      {"LongName", std::string(5000, 'W'), "", std::string(15, 'W') + "…"},
      {"LongAlias", "贵州茅台", std::string(5000, 'a'), std::string(19, 'a') + "…"},
      {"AliasOfTwentyKept", "贵州茅台", std::string(20, 'a'), std::string(20, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    TShowStockList list;
    Add(list, "sh600519", c.Name, true, true);
    Add(list, "sz000858", "五粮液", true, true);
    list.StockList[0]->StockCustomName = c.Alias;
    for (bool waiting : {false, true})
      EXPECT_EQ(Column(Rows(list, false, waiting), Col_Name), (V{c.Shown, "五粮液"}));
  }

  TShowStockList list;
  Add(list, "sh600519", "贵州茅台", true, true);
  Add(list, "sz000858", "五粮液", true, true);
  list.StockList[0]->StockCustomName = "茅子";
  list.StockList[1]->AlertFiredToday = true;
  std::vector<TQuoteRow> rows = Rows(list, false);
  EXPECT_EQ(Column(rows, Col_Name), (V{"茅子", std::string("五粮液") + kAlertMark}));
  EXPECT_EQ(Column(rows, Col_Code), (V{"600519", "000858"}));
  EXPECT_FALSE(rows[0].Alert);
  EXPECT_TRUE(rows[1].Alert);
  TRowOptions text = Options(false);
  text.AlertMarks = false;
  EXPECT_EQ(Column(BuildQuoteRows(list, text).Rows, Col_Name), (V{"茅子", "五粮液"}));
  rows = Rows(list, false, true);
  EXPECT_FALSE(rows[1].Alert) << "no mark before the first quotes";
  EXPECT_EQ(rows[1].Cells[Col_Name].Text, "五粮液");
  TMoneyView namesHidden;
  namesHidden.NamesHidden = true;
  EXPECT_EQ(Column(Rows(list, false, false, namesHidden), Col_Name), (V{"茅子", kAlertMark}));
}

// The holding's columns: cells only for held entries, one total row per currency, masking.
class MoneyColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    Add(List, "sh600519", "贵州茅台", true, true, "1342.25", "-0.14");
    List.StockList.back()->CurChange = "-1.84";
    Add(List, "hk00700", "腾讯控股", true, true, "388.600", "0.83");
    List.StockList.back()->CurChange = "3.200";
    Add(List, "usAAPL", "Apple", true, true, "189.99", "-0.59");  // no holding
    List.StockList.back()->CurChange = "-1.13";
    Holdings.Assign("sh600519", THolding{1000000, 13000000});     // 100 at 1300
    Holdings.Assign("hk00700", THolding{2000000, std::nullopt});  // 200, no cost
    Mode.ShowTodayGain = Mode.ShowTotalGain = 1;
  }
  TQuoteRows Build(bool showHead, int upDown = UpDown_None,
                   const TMarketFlags& open = kAllMarkets) {
    TRowOptions o = Options(showHead, false, MoneyViewOf(Mode, &Holdings), upDown);
    o.Open = open;
    return BuildQuoteRows(List, o);
  }

  TShowStockList List;
  THoldings Holdings;
  TShowMode Mode = TShowMode::Default();
};

TEST_F(MoneyColumns, HeldRowsShowGainsAndCurrenciesAddUp) {
  const TMoneyView money = MoneyViewOf(Mode, &Holdings);
  EXPECT_TRUE(money.TotalLines);
  EXPECT_EQ(money.TotalLabelColumn, Col_Code);
  const TQuoteRows built = Build(true);
  const std::vector<TQuoteRow>& rows = built.Rows;
  EXPECT_EQ(Numbers(rows), (V{"<head>", "sh600519", "hk00700", "usAAPL", "<total>", "<total>"}));
  EXPECT_EQ(Column(rows, Col_Code), (V{"代码", "600519", "00700", "AAPL", "合计 CNY", "合计 HKD"}));
  EXPECT_EQ(rows[5].Currency, TCurrency::HKD);
  EXPECT_EQ(rows[5].Market, TMarket::HongKong);
  EXPECT_EQ(Column(rows, Col_Change), (V{"涨跌额", "-1.84", "3.200", "-1.13", "", ""}));
  EXPECT_EQ(Column(rows, Col_Quantity), (V{"持仓", "100", "200", "", "", ""}));
  EXPECT_EQ(Column(rows, Col_TodayGain),
            (V{"今日盈亏", "-184.00", "+640.00", "", "-184.00", "+640.00"}));
  EXPECT_EQ(Column(rows, Col_TotalGain), (V{"持仓盈亏", "+4,225.00", "", "", "+4,225.00", "--"}));
  EXPECT_EQ(Column(rows, Col_GainRate), (V{"收益率", "+3.25%", "", "", "", ""}));
  EXPECT_TRUE(rows[1].Held);
  EXPECT_FALSE(rows[3].Held);
  ASSERT_EQ(built.Totals.size(), 2u);
  EXPECT_EQ(built.Totals[0].TodayGain, -18400);

  // Colours by each figure's sign (red up): the totals' rows too.
  const TColumnColors colors = ColumnColorsOf(Build(true, UpDown_RedUp).Rows);
  EXPECT_EQ(colors[Col_TodayGain],
            (std::vector<uint32_t>{0, kUpDownGreen, kUpDownRed, 0, kUpDownGreen, kUpDownRed}));
  EXPECT_EQ(colors[Col_Change], colors[Col_ZF]);
  EXPECT_TRUE(colors[Col_Quantity].empty());

  // The totals are dimmed with their currency's market: Hong Kong closed here.
  const TMarketFlags open{true, false, true};
  EXPECT_EQ(DimmedLinesOf(Build(true, UpDown_None, open).Rows),
            (std::vector<bool>{false, false, true, false, false, true}));
  // Every market closed: the header too.
  EXPECT_TRUE(Build(true, UpDown_None, TMarketFlags{}).Rows[0].Dimmed);

  // A failed refresh kept 600519's quote: its row and its currency's total keep their figures,
  // are marked stale and are dimmed as well.
  List.GetStockInfoItem("sh600519")->Stale = true;
  const TQuoteRows stale = Build(true, UpDown_None, open);
  EXPECT_EQ(ColumnTextsOf(stale.Rows), ColumnTextsOf(rows));
  EXPECT_EQ(DimmedLinesOf(stale.Rows), (std::vector<bool>{false, true, true, false, true, true}));
  EXPECT_TRUE(stale.Rows[1].Stale);
  EXPECT_TRUE(stale.Rows[4].Stale);
  EXPECT_FALSE(stale.Rows[5].Stale);
  EXPECT_TRUE(stale.TotalStale(TCurrency::CNY));
}

// What the tooltip says a failed refresh failed with: the network error's own message.
TEST(RefreshFailure, NamesTheErrorItsOwnWay) {
  struct Case {
    TAPIErrCode Code;
    const char* Detail;
    const char* Text;
  } cases[] = {
      {E_None, "ignored", ""},
      {E_Net, "Connection timed out after 51 milliseconds",
       "网络错误：Connection timed out after 51 milliseconds"},
      {E_Net, "", "网络错误"},
      {E_Data, "未知错误", "服务端异常"},
      {E_NONum, "", "未找到匹配项"},
      {E_Other, "行情源不可用", "行情源不可用"},
  };
  for (const Case& c : cases) {
    TShowStockList list;
    list.LastErrorCode = c.Code;
    list.SetLastError(c.Detail);
    EXPECT_EQ(RefreshFailureText(list), c.Text) << c.Detail;
  }
}

// A figure beyond 64 bits (10^11 shares stored by an earlier build, at 10^6 a share): "溢出"
// in its cell and its total row, and no colour, as it has no sign.
TEST_F(MoneyColumns, AFigureThatOverflowsShowsOverflowWithoutAColour) {
  List.StockList[0]->CurPrice = "1000000";
  List.StockList[0]->CurChange = "-1000000";
  Holdings.Assign("sh600519", THolding{100000000000 * kDec4, kDec4});
  const std::vector<TQuoteRow> rows = Build(true).Rows;
  EXPECT_EQ(Column(rows, Col_TodayGain), (V{"今日盈亏", "溢出", "+640.00", "", "溢出", "+640.00"}));
  EXPECT_EQ(Column(rows, Col_TotalGain), (V{"持仓盈亏", "溢出", "", "", "溢出", "--"}));
  const TColumnColors colors = ColumnColorsOf(Build(true, UpDown_RedUp).Rows);
  EXPECT_EQ(colors[Col_TodayGain], (std::vector<uint32_t>{0, 0, kUpDownRed, 0, 0, kUpDownRed}));
  EXPECT_TRUE(colors[Col_TotalGain].empty());
}

TEST_F(MoneyColumns, HiddenMoneyMasksQuantitiesAndMoneyButNotPricesOrRates) {
  Mode.HideMoney = 1;
  const std::vector<TQuoteRow> rows = Build(false).Rows;
  EXPECT_EQ(Column(rows, Col_TodayGain), (V{"****", "****", "", "****", "****"}));
  EXPECT_EQ(Column(rows, Col_Quantity), (V{"****", "****", "", "", ""}));
  EXPECT_EQ(Column(rows, Col_TotalGain), (V{"****", "", "", "****", "****"}));
  EXPECT_EQ(Column(rows, Col_GainRate)[0], "+3.25%");
  EXPECT_EQ(Column(rows, Col_Price), (V{"1342.25", "388.600", "189.99", "", ""}));
  // Every "****" is drawn neutral, so no colour tells its sign; the rate keeps its own.
  const TColumnColors colors = ColumnColorsOf(Build(false, UpDown_RedUp).Rows);
  for (const int masked : {Col_Quantity, Col_TodayGain, Col_TotalGain})
    EXPECT_TRUE(colors[static_cast<size_t>(masked)].empty()) << masked;
  ASSERT_FALSE(colors[Col_GainRate].empty());
  EXPECT_EQ(colors[Col_GainRate][0], kUpDownRed);
}

TEST_F(MoneyColumns, NoTotalsWithoutAShownHoldingOrAGainColumn) {
  Mode.ShowTodayGain = Mode.ShowTotalGain = 0;
  Mode.ShowQuantity = 1;
  EXPECT_FALSE(MoneyViewOf(Mode, &Holdings).TotalLines);
  EXPECT_EQ(Numbers(Build(false).Rows), (V{"sh600519", "hk00700", "usAAPL"}));
  EXPECT_EQ(Build(false).Totals.size(), 2u) << "the totals are there for the tooltip";
  Mode.ShowTodayGain = 1;
  List.StockList[0]->bVisible = List.StockList[1]->bVisible = false;
  const TQuoteRows rows = Build(false);
  EXPECT_TRUE(rows.Totals.empty());
  EXPECT_EQ(Numbers(rows.Rows), (V{"usAAPL"}));
  EXPECT_EQ(Column(rows.Rows, Col_TodayGain), V{""}) << "no holding: an empty cell";
  // Before the first quotes: the quantity held, "--" for what needs a price; the held entry
  // without a quote still has its currency's total row.
  List.StockList[0]->bVisible = true;
  List.StockList[0]->GetResult = false;
  const std::vector<TQuoteRow> w =
      BuildQuoteRows(List, Options(false, true, MoneyViewOf(Mode, &Holdings))).Rows;
  EXPECT_EQ(Numbers(w), (V{"sh600519", "usAAPL", "<total>"}));
  EXPECT_EQ(Column(w, Col_Quantity), (V{"100", "", ""}));
  EXPECT_EQ(Column(w, Col_TodayGain), (V{"--", "", "--"}));
}

// The trace of the rows: one line per row, its dimming and its cells.
TEST_F(MoneyColumns, TraceTellsEachRowsDimmingAndCells) {
  std::vector<TQuoteRow> rows = Build(true, UpDown_None, TMarketFlags{true, false, true}).Rows;
  rows.resize(3);
  EXPECT_EQ(RowTraceText(rows),
            "ROW 0 0 代码|名称|当前价|涨跌幅|涨跌额|持仓|今日盈亏|持仓盈亏|收益率\n"
            "ROW 1 0 600519|贵州茅台|1342.25|-0.14%|-1.84|100|-184.00|+4,225.00|+3.25%\n"
            "ROW 2 1 00700|腾讯控股|388.600|0.83%|3.200|200|+640.00||");
  EXPECT_EQ(RowTraceText({}), "");
}

// The contrast ratio against reference values of WCAG 2's definition.
TEST(DimmedColors, ContrastRatioMatchesTheReferenceValues) {
  struct Case {
    uint32_t a, b;
    double ratio;
  } cases[] = {
      {0x000000, 0xFFFFFF, 21.0},                              // the extremes, either way round
      {0xFFFFFF, 0x000000, 21.0}, {0x777777, 0xFFFFFF, 4.48},  // the usual borderline grey on white
      {0x767676, 0xFFFFFF, 4.54}, {0xFF0000, 0xFFFFFF, 4.00}, {0x00FF00, 0x000000, 15.30},
      {0x123456, 0x123456, 1.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " " << c.b;
}

// A dimmed colour fades as far as the contrast allows: fully for a dark text on a light
// background and the reverse, less for the up/down colours; a colour already below 3:1 is
// moved away from the background until it has it; the alpha bits of a QRgb are ignored.
TEST(DimmedColors, FadeStopsAtThreeToOne) {
  // The full fade: each channel kDimFade of the way toward the background.
  auto fullFade = [](uint32_t color, uint32_t background) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const double c = (color >> shift) & 0xFF, b = (background >> shift) & 0xFF;
      out |= static_cast<uint32_t>(std::lround(c + (b - c) * kDimFade)) << shift;
    }
    return out;
  };
  struct Case {
    uint32_t color, background;
    bool full;
  } cases[] = {
      {0x000000, 0xEFEFEF, true},      {0xFFFFFF, 0x202020, true},
      {0xFF000000, 0xFFEFEFEF, true},  {kUpDownRed, 0xEFEFEF, false},
      {kUpDownGreen, 0xEFEFEF, false}, {kUpDownRed, 0xFFFFFF, false},
      {kUpDownGreen, 0x353535, false}, {kUpDownRed, 0x353535, false},  // 2.57:1 itself
      {0xFFFF00, 0xFFFFFF, false},     {0x404040, 0x000000, false},
  };
  for (const Case& c : cases) {
    const uint32_t dimmed = DimmedColor(c.color, c.background);
    EXPECT_GE(ContrastRatio(dimmed, c.background), kMinDimContrast) << std::hex << c.color;
    EXPECT_NE(dimmed, c.color & 0xFFFFFF) << std::hex << c.color;  // it did fade
    EXPECT_EQ(dimmed == fullFade(c.color & 0xFFFFFF, c.background & 0xFFFFFF), c.full)
        << std::hex << c.color;
  }
}
