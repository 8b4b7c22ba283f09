// Fund rows without the window: when their net values are asked again on the Shanghai clock,
// which rows a refresh asks for, how a value shows with its date, and a holding of a fund.
#include <gtest/gtest.h>

#include "model/DayFigures.h"
#include "model/FundRows.h"
#include "model/Holdings.h"
#include "model/QuoteFetchRunner.h"
#include "model/QuoteRow.h"
#include "quotes/StockInfo.h"
#include "rt/MarketTime.h"

namespace {

// An instant by its Shanghai wall time on a day of November 2026.
int64_t Shanghai(int day, int hour, int min) {
  return ShanghaiWallToUnixMs(TLocalTime{2026, 11, day, hour, min, 0, 0, 0});
}

std::unique_ptr<TStockInfo> Entry(const std::string& code, bool filled) {
  auto e = std::make_unique<TStockInfo>();
  e->StockNum = code;
  e->bVisible = true;
  e->GetResult = filled;
  return e;
}

}  // namespace

TEST(FundRows, NetValuesAreAskedAFewTimesADayOnTheShanghaiClock) {
  struct Case {
    const char* What;
    int64_t Asked, Now;
    bool WithoutValue, Due;
  };
  const std::vector<Case> cases = {
      {"never asked", 0, Shanghai(17, 10, 0), false, true},
      {"asked at 10:00, now 19:29", Shanghai(17, 10, 0), Shanghai(17, 19, 29), false, false},
      {"asked at 10:00, now 19:30", Shanghai(17, 10, 0), Shanghai(17, 19, 30), false, true},
      {"asked at 19:31, now 20:59", Shanghai(17, 19, 31), Shanghai(17, 20, 59), false, false},
      {"asked at 21:00, now 22:30", Shanghai(17, 21, 0), Shanghai(17, 22, 30), false, true},
      {"asked at 22:31, now 08:59 the next day", Shanghai(17, 22, 31), Shanghai(18, 8, 59), false,
       false},
      {"asked at 22:31, now 09:00 the next day", Shanghai(17, 22, 31), Shanghai(18, 9, 0), false,
       true},
      {"asked at 23:00, now 00:10: yesterday's last time was before", Shanghai(17, 23, 0),
       Shanghai(18, 0, 10), false, false},
      {"a row without a value: again after a minute", Shanghai(17, 10, 0), Shanghai(17, 10, 1),
       true, true},
      {"a row without a value: not within the minute", Shanghai(17, 10, 0),
       Shanghai(17, 10, 0) + 30000, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FundRefreshDue(c.Asked, c.Now, c.WithoutValue), c.Due) << c.What;
  EXPECT_EQ(LatestFundRefreshMs(Shanghai(18, 3, 0)), Shanghai(17, 22, 30));
  // The window's timer is armed for the instant the rows fall due.
  EXPECT_EQ(NextFundRefreshMs(0, false), 0);
  EXPECT_EQ(NextFundRefreshMs(Shanghai(17, 10, 0), false), Shanghai(17, 19, 30));
  EXPECT_EQ(NextFundRefreshMs(Shanghai(17, 22, 30), false), Shanghai(18, 9, 0));
  EXPECT_EQ(NextFundRefreshMs(Shanghai(17, 10, 0), true), Shanghai(17, 10, 1));
  for (const Case& c : cases) {
    if (c.Asked == 0) continue;
    EXPECT_EQ(c.Now >= NextFundRefreshMs(c.Asked, c.WithoutValue), c.Due) << c.What;
  }
}

TEST(FundRows, ShownRowsTellFundsFromTheStockMarkets) {
  TShowStockList list;
  list.StockList.push_back(Entry("jj000001", true));
  list.StockList.push_back(Entry("hk00700", true));
  TShownRows rows = ShownRowsOf(list);
  EXPECT_TRUE(rows.Funds);
  EXPECT_FALSE(rows.FundWithoutValue);
  // A fund belongs to no market of its own, and is not an A-share row to refresh.
  EXPECT_EQ(rows.StockMarkets, (TMarketFlags{false, true, false}));
  list.StockList.push_back(Entry("jj005827", false));
  list.StockList.push_back(Entry("sh600519", true));
  rows = ShownRowsOf(list);
  EXPECT_TRUE(rows.FundWithoutValue);
  EXPECT_EQ(rows.StockMarkets, (TMarketFlags{true, true, false}));

  // A refresh of the stocks alone leaves the funds out of its one request, and back.
  auto stocks = CopyStockList(list, kAllMarkets, false);
  ASSERT_EQ(stocks->StockList.size(), 2u);
  EXPECT_EQ(stocks->StockList[0]->StockNum, "hk00700");
  auto funds = CopyStockList(list, TMarketFlags{}, true);
  ASSERT_EQ(funds->StockList.size(), 2u);
  EXPECT_EQ(funds->StockList[1]->StockNum, "jj005827");
}

TEST(FundRows, AFundsValueShowsWithItsDateAndAHoldingIsSharesTimesValue) {
  TStockInfo fund;
  fund.StockNum = "jj000001";
  fund.GetResult = true;
  fund.CurPrice = "0.9510";
  fund.CurOver = "0.7415";
  fund.NavDate = "2026-11-17";
  EXPECT_EQ(PriceCellText(fund), "0.9510 11-17");
  EXPECT_EQ(NavDateText(fund), "11-17");
  TStockInfo stock;
  stock.CurPrice = "1191.53";
  EXPECT_EQ(PriceCellText(stock), "1191.53");

  // 10,000 份额 at a cost of 0.9000: worth 9,510.00, 510.00 up; the day's change of the value
  // (0.9510 x 0.7415 / 100.7415 = 0.0070) is 70.00 of that day.
  const THolding holding{10000 * kDec4, 9000};
  const TRowMoney r = ComputeRowMoney(fund, &holding);
  EXPECT_EQ(r.Currency, TCurrency::CNY);
  EXPECT_EQ(r.ChangeText, "0.0070");
  ASSERT_TRUE(r.TodayGain && r.TotalGain && r.Rate);
  EXPECT_EQ(FormatMoney(*r.TodayGain), "+70.00");
  EXPECT_EQ(FormatMoney(*r.TotalGain), "+510.00");
  EXPECT_EQ(FormatRate(*r.Rate), "+5.67%");
  // A value without a change ("--") leaves the day's gain open, not zero.
  fund.CurOver = "--";
  EXPECT_FALSE(ComputeRowMoney(fund, &holding).TodayGain);
}

TEST(DayFigures, TheDaysFiguresInTheUnitsOfAQuoteBoard) {
  struct Case {
    std::string StockNum, Volume, Amount, Turnover, Amplitude;
    std::string WantVolume, WantAmount, WantTurnover, WantAmplitude;
  };
  // The published records' figures (tests/quotes/fixtures/full_and_fund_records.txt).
  for (const Case& c : {
           Case{"sh600519", "19108", "229360", "0.15", "1.63", "1.91万手", "22.94亿", "0.15%",
                "1.63%"},
           Case{"sz002103", "56947", "4646", "1.47", "1.94", "5.69万手", "4646.00万", "1.47%",
                "1.94%"},
           Case{"hk00700", "21362780.0", "10172603239.590", "0.23", "2.05", "2136.28万股",
                "101.73亿", "0.23%", "2.05%"},
           Case{"usAAPL", "53468008", "17479885376", "", "", "5346.80万股", "174.80亿", "--", "--"},
           Case{"sh600000", "8113", "12", "", "", "8113手", "12.00万", "--", "--"},
           // A short record, a fund, a broken figure.
           Case{"jj000001", "", "", "", "", "--", "--", "--", "--"},
           Case{"sh600000", "--", "1e999", "--", "--", "--", "--", "--", "--"},
       }) {
    TStockInfo item;
    item.StockNum = c.StockNum;
    item.Volume = c.Volume;
    item.Amount = c.Amount;
    item.TurnoverRate = c.Turnover;
    item.Amplitude = c.Amplitude;
    EXPECT_EQ(VolumeText(item), c.WantVolume) << c.StockNum << " " << c.Volume;
    EXPECT_EQ(AmountText(item), c.WantAmount) << c.StockNum << " " << c.Amount;
    EXPECT_EQ(TurnoverText(item), c.WantTurnover) << c.StockNum;
    EXPECT_EQ(AmplitudeText(item), c.WantAmplitude) << c.StockNum;
  }
  TStockInfo limit;
  limit.StockNum = "sz002103";
  limit.GetResult = true;
  limit.CurPrice = "7.43";
  limit.LimitUp = "9.09";
  limit.LimitDown = "7.43";
  EXPECT_EQ(LimitMarkText(limit), "跌停");
  limit.CurPrice = "9.09";
  EXPECT_EQ(LimitMarkText(limit), "涨停");
  limit.CurPrice = "8.16";
  EXPECT_EQ(LimitMarkText(limit), "");
}

// The rows: the day's cells only while a column of them is shown (and in the trace only then),
// the limit mark after an A-share's name, a fund's value with its date.
TEST(DayFigures, RowsCarryTheDaysCellsTheLimitMarkAndTheFundsDate) {
  TShowStockList list;
  auto limitUp = Entry("sz002103", true);
  limitUp->StockName = "广博股份";
  limitUp->CurPrice = "9.09";
  limitUp->CurOver = "10.04";
  limitUp->Volume = "56947";
  limitUp->Amount = "4646";
  limitUp->TurnoverRate = "1.47";
  limitUp->Amplitude = "1.94";
  limitUp->LimitUp = "9.09";
  limitUp->LimitDown = "7.43";
  list.StockList.push_back(std::move(limitUp));
  auto fund = Entry("jj000001", true);
  fund->StockName = "华夏成长混合";
  fund->CurPrice = "0.9510";
  fund->CurOver = "0.7415";
  fund->NavDate = "2026-11-17";
  list.StockList.push_back(std::move(fund));

  TRowOptions o;
  o.ShowHead = true;
  TQuoteRows rows = BuildQuoteRows(list, o);
  ASSERT_EQ(rows.Rows.size(), 3u);
  const TQuoteRow& share = rows.Rows[1];
  EXPECT_EQ(share.Limit, 1);
  EXPECT_EQ(share.Cells[Col_Name].Text, "广博股份 涨停");
  EXPECT_EQ(rows.Rows[2].Cells[Col_Price].Text, "0.9510 11-17");
  for (const TQuoteRow& row : rows.Rows) EXPECT_EQ(row.Cells[Col_Volume].Text, "");
  EXPECT_EQ(RowTraceText(rows.Rows),
            "ROW 0 0 代码|名称|当前价|涨跌幅|涨跌额|持仓|今日盈亏|持仓盈亏|收益率|盘前/盘后\n"
            "ROW 1 0 002103|广博股份 涨停|9.09|10.04%|0.83|||||\n"
            "ROW 2 0 000001|华夏成长混合|0.9510 11-17|0.7415%|0.0070|||||");

  o.DayFigures = true;
  rows = BuildQuoteRows(list, o);
  EXPECT_EQ(RowTraceText(rows.Rows),
            "ROW 0 0 代码|名称|当前价|涨跌幅|涨跌额|持仓|今日盈亏|持仓盈亏|收益率|盘前/盘后|成交量|"
            "成交额|换手率|振幅\n"
            "ROW 1 0 002103|广博股份 涨停|9.09|10.04%|0.83||||||5.69万手|4646.00万|1.47%|1.94%\n"
            "ROW 2 0 000001|华夏成长混合|0.9510 11-17|0.7415%|0.0070||||||--|--|--|--");
  // Waiting for the first quotes: no mark, dashes.
  o.Waiting = true;
  list.StockList[0]->GetResult = false;
  rows = BuildQuoteRows(list, o);
  EXPECT_EQ(rows.Rows[1].Cells[Col_Name].Text, "广博股份");
  EXPECT_EQ(rows.Rows[1].Cells[Col_Amplitude].Text, "--");
}
