// The watch list model: error texts, the six-digit code, lookup and copying.
#include <gtest/gtest.h>

#include "quotes/StockInfo.h"
#include "tests/quotes/QuotesTestUtil.h"

TEST(ShowStockList, LastErrorReadsTheTextOfItsCode) {
  TShowStockList list;
  EXPECT_EQ(list.LastError(), "");
  EXPECT_EQ(list.LastGetTime, 0u);

  struct Case {
    TAPIErrCode Code;
    std::string Stored;
    std::string Reads;
  };
  for (const Case& c : std::vector<Case>{{E_None, "boom", ""},
                                         {E_Net, "Connection refused", "网络错误"},
                                         {E_NONum, "", "未找到匹配项"},
                                         {E_Data, "x", "服务端异常"},
                                         {E_Other, "", "未知错误"},
                                         {E_Other, "自定义", "自定义"}}) {
    list.LastErrorCode = c.Code;
    list.SetLastError(c.Stored);
    EXPECT_EQ(list.LastError(), c.Reads) << c.Code << " " << c.Stored;
  }
}

TEST(StockInfo, RealStock6NumAndAssign) {
  TStockInfo a;
  for (auto [num, six] : std::vector<std::pair<std::string, std::string>>{{"sh600000", "600000"},
                                                                          {"sz399001", "399001"},
                                                                          {"bj43", "bj43"},
                                                                          {"", ""},
                                                                          {"hk00700", "00700"},
                                                                          {"hkHSI", "HSI"},
                                                                          {"usAAPL", "AAPL"},
                                                                          {"usBRK.B", "BRK.B"},
                                                                          {"usINX", "INX"}}) {
    a.StockNum = num;
    EXPECT_EQ(a.RealStock6Num(), six);
  }
  a = TStockInfo{.CurOver = "-0.39",
                 .CurPrice = "11.2",
                 .OrderPos = 7,
                 .bVisible = true,
                 .StockNum = "sz000002",
                 .StockName = "万 科Ａ",
                 .GetResult = true,
                 .StockCustomName = "万科",
                 .CurChange = "-0.04",
                 .QuoteCode = "000002",
                 .Volume = "249026",
                 .Amount = "28717",
                 .TurnoverRate = "7.96",
                 .Amplitude = "3.88",
                 .LimitUp = "12.32",
                 .LimitDown = "10.08",
                 .NavDate = ""};
  TStockInfo b;
  b.Assign(a);
  EXPECT_EQ(b.CurOver, "-0.39");
  EXPECT_EQ(b.CurChange, "-0.04");
  EXPECT_EQ(b.QuoteCode, "000002");
  EXPECT_EQ(b.CurPrice, "11.2");
  // The day's figures go with the quote (the fetch's copy and back).
  EXPECT_EQ(b.Volume + b.Amount + b.TurnoverRate + b.Amplitude, "249026287177.963.88");
  EXPECT_EQ(b.LimitUp + "/" + b.LimitDown, "12.32/10.08");
  EXPECT_EQ(b.OrderPos, 7);
  EXPECT_TRUE(b.bVisible);
  EXPECT_EQ(b.StockNum, "sz000002");
  EXPECT_EQ(b.StockName, "万 科Ａ");
  EXPECT_TRUE(b.GetResult);
  EXPECT_EQ(b.StockCustomName, "万科");
  EXPECT_EQ(b.DisplayName(), "万科");
}

TEST(ShowStockList, GetStockInfoItemMatchesTheWholeCodeExactly) {
  auto list = MakeList({"sh000001", "sz000001"});
  EXPECT_EQ(list->GetStockInfoItem("sz000001"), list->StockList[1].get());
  EXPECT_EQ(list->GetStockInfoItem("SH000001"), nullptr);
  EXPECT_EQ(list->GetStockInfoItem("000001"), nullptr);
}
