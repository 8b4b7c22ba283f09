// The quote window's rules: column texts, refresh schedule, first-run condition, position
// clamp and the reading of stored numbers.
#include <gtest/gtest.h>

#include <memory>

#include "app/QuoteView.h"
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

TLocalTime At(int hour, int min) {
  return TLocalTime{2024, 3, 18, hour, min, 0, 0, 1};
}

}  // namespace

TEST(ColumnTexts, OneEntryWithoutHeaderHasNoLineBreak) {
  TShowStockList list;
  Add(list, "sh600519", "贵州茅台", true, true, "1688.00", "-0.39");
  TColumnTexts t = ComposeColumnTexts(list, false);
  EXPECT_EQ(t[Col_Code], " 600519 ");
  EXPECT_EQ(t[Col_Name], " 贵州茅台 ");
  EXPECT_EQ(t[Col_Price], " 1688.00 ");
  EXPECT_EQ(t[Col_ZF], "  -0.39% ");
}

TEST(ColumnTexts, HeaderThenRowsSeparatedByBreaks) {
  TShowStockList list;
  Add(list, "sh000001", "上证指数", true, true, "3050.12", "-0.39");
  Add(list, "sz399001", "深证成指", true, true, "9532.77", "1.05");
  TColumnTexts t = ComposeColumnTexts(list, true);
  EXPECT_EQ(t[Col_Code], " 代码 <br> 000001 <br> 399001 ");
  EXPECT_EQ(t[Col_Name], " 名称 <br> 上证指数 <br> 深证成指 ");
  EXPECT_EQ(t[Col_Price], " 当前价 <br> 3050.12 <br> 9532.77 ");
  EXPECT_EQ(t[Col_ZF], "  涨跌幅 <br>  -0.39% <br>  1.05% ");
}

TEST(ColumnTexts, HiddenEntriesAndEntriesWithoutResultAreLeftOut) {
  TShowStockList list;
  Add(list, "sh000001", "A", false, true);
  Add(list, "sz399001", "B", true, false);
  Add(list, "sh600000", "C", true, true, "9.99", "0.10");
  Add(list, "sh600001", "D", false, false);
  TColumnTexts t = ComposeColumnTexts(list, false);
  EXPECT_EQ(t[Col_Code], " 600000 ");
  EXPECT_EQ(t[Col_Name], " C ");
  EXPECT_EQ(t[Col_ZF], "  0.10% ");
}

TEST(ColumnTexts, NothingToShow) {
  TShowStockList list;
  Add(list, "sh000001", "A", true, false);
  EXPECT_EQ(ComposeColumnTexts(list, false), (TColumnTexts{"", "", "", ""}));
  EXPECT_EQ(ComposeColumnTexts(list, true), ColumnHeaders());
}

// The refresh schedule, before and after the first successful fetch.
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
  const uint32_t lastSuccess = 1'000'000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hour << ":" << c.min);
    // Before any success LastGetTime is 0 and the tick count is well past the interval.
    EXPECT_EQ(ShouldRefresh(false, 50'000, 0, 10, At(c.hour, c.min)), c.beforeFirstSuccess);
    EXPECT_EQ(ShouldRefresh(false, lastSuccess + 10'000, lastSuccess, 10, At(c.hour, c.min)),
              c.afterFirstSuccess);
  }
}

TEST(RefreshSchedule, IntervalNoticeModeAndTickWrap) {
  const TLocalTime t = At(10, 0);
  EXPECT_FALSE(ShouldRefresh(false, 1000 + 9'999, 1000, 10, t));
  EXPECT_TRUE(ShouldRefresh(false, 1000 + 10'000, 1000, 10, t));
  EXPECT_TRUE(ShouldRefresh(false, 1000 + 3'000, 1000, 3, t));
  EXPECT_FALSE(ShouldRefresh(true, 1000 + 60'000, 1000, 10, t));
  // The tick count wrapped past 2^32 since the last fetch: 5 s and 11 s later.
  EXPECT_FALSE(ShouldRefresh(false, 1000, 0xFFFFFFFFu - 3'999, 10, t));
  EXPECT_TRUE(ShouldRefresh(false, 7000, 0xFFFFFFFFu - 3'999, 10, t));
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
