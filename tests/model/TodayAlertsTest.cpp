// Today's alerts in memory: each kept for its market's own day, with its time on that
// market's clock, and the tooltips of the marks.
#include "model/TodayAlerts.h"

#include <gtest/gtest.h>

#include "db/SQLiteDB.h"
#include "model/QuoteRow.h"
#include "quotes/StockInfo.h"
#include "rt/MarketTime.h"
#include "tests/model/AppFixture.h"

namespace {

// The instant of a Shanghai wall-clock time in March 2024 (the 17th is a Sunday).
int64_t Shanghai(int day, int hour, int min) {
  return ShanghaiWallToUnixMs(TLocalTime{2024, 3, day, hour, min, 0, 0, ((day - 17) % 7 + 7) % 7});
}

std::vector<std::string> Listed(TTodayAlerts& alerts, int64_t unixMs) {
  std::vector<std::string> out;
  for (const TTodayAlert& a : alerts.Entries(unixMs))
    out.push_back(TodayAlertTime(a) + " " + a.Shown(true));
  return out;
}

TEST(TodayAlerts, EachAlertLastsItsMarketsDayOnItsMarketsClock) {
  TTodayAlerts alerts;
  alerts.Add(TMarket::AShare, Shanghai(18, 10, 31), "sh600519", "贵州茅台 突破上限",
             "贵州茅台 突破上限");
  alerts.Add(TMarket::HongKong, Shanghai(18, 15, 59), "", "合计 HKD 今日盈亏 +1.00",
             "合计 HKD 今日盈亏 ****");
  // 22:05 in Shanghai is 10:05 in New York (daylight saving time).
  alerts.Add(TMarket::US, Shanghai(18, 22, 5), "usAAPL", "AAPL 突破上限", "AAPL 突破上限");
  const std::string a = "10:31:00 贵州茅台 突破上限";
  const std::string h = "15:59:00 港股 合计 HKD 今日盈亏 ****";
  const std::string u = "10:05:00 美股 AAPL 突破上限";
  struct {
    const char* Name;
    int64_t At;
    std::vector<std::string> Listed;
  } steps[] = {
      {"the same evening", Shanghai(18, 23, 59), {a, h, u}},
      {"past midnight in Beijing: New York's day goes on", Shanghai(19, 0, 30), {u}},
      {"New York's next day", Shanghai(19, 12, 1), {}},
  };
  for (const auto& s : steps) EXPECT_EQ(Listed(alerts, s.At), s.Listed) << s.Name;
}

// The rows carry their marks' tips: the header and unmarked rows none.
TEST(TodayAlerts, MarkTipsFollowTheRows) {
  TTodayAlerts alerts;
  alerts.Add(TMarket::AShare, Shanghai(18, 9, 35), "sh600519", "贵州茅台 1342.25 突破上限 1340.00",
             "");
  alerts.Add(TMarket::AShare, Shanghai(18, 10, 2), "sh600519", "贵州茅台 1405.00 涨幅达到 5.00%",
             "");
  TShowStockList list;
  for (const char* code : {"sh600519", "sz000001", "sz000002", "sh601318"}) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = code;
    item->bVisible = std::string(code) != "sz000002";  // not shown: no line
    item->GetResult = true;
    list.StockList.push_back(std::move(item));
  }
  list.StockList[0]->AlertFiredToday = true;
  list.StockList[3]->AlertFiredToday = true;  // fired before a restart: no time in memory
  const std::vector<std::string> expected = {
      "", "09:35:00 贵州茅台 1342.25 突破上限 1340.00\n10:02:00 贵州茅台 1405.00 涨幅达到 5.00%",
      "", "今日已触发价格提醒"};
  TRowOptions options;
  options.ShowHead = true;
  options.MarkTip = [&alerts](const std::string& stockNum) {
    return alerts.MarkTip(stockNum, Shanghai(18, 10, 5));
  };
  const TQuoteRows rows = BuildQuoteRows(list, options);
  EXPECT_EQ(RowTipsOf(rows.Rows), expected);
  // Before the first quotes no mark shows, so no row has a tip.
  options.Waiting = true;
  const std::vector<std::string> none(4, "");
  EXPECT_EQ(RowTipsOf(BuildQuoteRows(list, options).Rows), none);
}

TEST(TodayAlerts, KeepsAtMostTheNewestAlerts) {
  TTodayAlerts alerts;
  for (size_t i = 0; i <= TTodayAlerts::kMaxAlerts; ++i)
    alerts.Add(TMarket::AShare, Shanghai(18, 10, 0), "", std::to_string(i), "");
  const auto& kept = alerts.Entries(Shanghai(18, 10, 0));
  ASSERT_EQ(kept.size(), TTodayAlerts::kMaxAlerts);
  EXPECT_EQ(kept.front().Text, "1");
}

}  // namespace

// The alerts are stored as they fire: a new context (a restart) reads them back and keeps each
// for its market's day; a store that holds no readable value gives none.
class TodayAlertsStoreTest : public AppTest {};

TEST_F(TodayAlertsStoreTest, ARestartKeepsTheAlertsOfTheirMarketsDay) {
  TGlobal& g = NewGlobal();
  g.TodayAlerts().Add(TMarket::AShare, Shanghai(18, 10, 31), "sh600519", "贵州茅台 突破上限",
                      "贵州茅台 突破上限");
  g.TodayAlerts().Add(TMarket::HongKong, Shanghai(18, 15, 59), "", "合计 HKD 今日盈亏 +1.00",
                      "合计 HKD 今日盈亏 ****");
  g.TodayAlerts().Add(TMarket::US, Shanghai(18, 22, 5), "usAAPL", "AAPL 突破上限", "AAPL 突破上限");
  g.TodayAlerts().Store(g.SQLiteDB(), Shanghai(18, 22, 5));
  const std::string a = "10:31:00 贵州茅台 突破上限";
  const std::string h = "15:59:00 港股 合计 HKD 今日盈亏 ****";
  const std::string u = "10:05:00 美股 AAPL 突破上限";
  EXPECT_EQ(Listed(NewGlobal().TodayAlerts(), Shanghai(18, 23, 59)),
            (std::vector<std::string>{a, h, u}));
  EXPECT_EQ(Listed(NewGlobal().TodayAlerts(), Shanghai(19, 0, 30)), std::vector<std::string>{u});
  EXPECT_EQ(GetGlobal().TodayAlerts().MarkTip("usAAPL", Shanghai(19, 0, 30)),
            "10:05:00 美股 AAPL 突破上限");
  // Storing drops what has ended.
  GetGlobal().TodayAlerts().Store(GetGlobal().SQLiteDB(), Shanghai(19, 12, 1));
  EXPECT_TRUE(Listed(NewGlobal().TodayAlerts(), Shanghai(19, 12, 1)).empty());

  for (const char* broken : {"{\"Alerts\":[{\"Market\":7,\"UnixMs\":1}]}", "not json"}) {
    NewGlobal().SQLiteDB().UpdateSysValue(kTodayAlertsKey, broken);
    EXPECT_TRUE(Listed(NewGlobal().TodayAlerts(), Shanghai(18, 12, 0)).empty()) << broken;
  }
}
