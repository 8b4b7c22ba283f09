#include "model/PriceAlerts.h"

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "db/DBConnection.h"
#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "quotes/StockInfo.h"

namespace {

constexpr char kCode[] = "sh600519";

// One refresh: the time, what the source gave and the texts expected to fire.
struct Step {
  int Day = 18, Hour = 10, Min = 0;
  const char* Price = "";
  const char* Change = "0.00";
  std::vector<std::string> Fired = {};
  TAPIErrCode Error = E_None;
  bool Result = true;
  bool NoTrade = false;
  bool Stale = false;  // the quote is kept from an earlier refresh that failed
};

struct Case {
  const char* Name;
  std::optional<double> Upper, Lower, Change;
  std::vector<Step> Steps;
};

TShowStockList OneEntryList() {
  TShowStockList list;
  auto item = std::make_unique<TStockInfo>();
  item->StockNum = kCode;
  item->StockName = "贵州茅台";
  item->bVisible = true;
  list.StockList.push_back(std::move(item));
  return list;
}

std::vector<std::string> Texts(const std::vector<TAlertEvent>& events) {
  std::vector<std::string> t;
  for (const auto& e : events) t.push_back(e.Text);
  return t;
}

class PriceAlertsTest : public AppTest {};

TEST_F(PriceAlertsTest, FiresOncePerThresholdPerTradingDayWhenPriceOrChangeIsBeyond) {
  const std::string up = "贵州茅台 1342.25 突破上限 1340.00";
  const Case cases[] = {
      {"from below to above",
       1340,
       {},
       {},
       {{.Price = "1330.00"}, {.Min = 1, .Price = "1342.25", .Fired = {up}}}},
      {"exactly equal",
       1340,
       1300,
       {},
       {{.Price = "1340.00", .Fired = {"贵州茅台 1340.00 突破上限 1340.00"}},
        {.Min = 1, .Price = "1300.00", .Fired = {"贵州茅台 1300.00 跌破下限 1300.00"}}}},
      {"gap across both thresholds in one refresh",
       1340,
       1300,
       5,
       {{.Price = "1320.00", .Change = "-1.00"},
        {.Min = 1,
         .Price = "1350.000",
         .Change = "5.02",
         .Fired = {"贵州茅台 1350.000 突破上限 1340.000，涨幅达到 5.02%"}},
        {.Min = 2,
         .Price = "1290.00",
         .Change = "-5.1",
         .Fired = {"贵州茅台 1290.00 跌破下限 1300.00"}}}},
      {"first refresh already beyond",
       {},
       {},
       5,
       {{.Price = "1250.00", .Change = "-5.10", .Fired = {"贵州茅台 1250.00 跌幅达到 5.10%"}}}},
      {"repeated refreshes beyond fire once, also after falling back",
       1340,
       {},
       {},
       {{.Price = "1342.25", .Fired = {up}},
        {.Min = 1, .Price = "1345.00"},
        {.Min = 2, .Price = "1330.00"},
        {.Min = 3, .Price = "1342.25"}}},
      {"next day fires again",
       1340,
       {},
       {},
       {{.Price = "1342.25", .Fired = {up}}, {.Day = 19, .Price = "1342.25", .Fired = {up}}}},
      {"null price, no result, no trades, a kept quote and a source error never fire",
       1340,
       1300,
       1,
       {{.Price = ""},
        {.Min = 1, .Price = "0.00", .Change = "-100"},
        {.Min = 2, .Price = "--", .Change = "9"},
        {.Min = 3, .Price = "1342.25", .Result = false},
        {.Min = 4, .Price = "1342.25", .NoTrade = true},
        {.Min = 5, .Price = "1342.25", .Error = E_Net},
        {.Min = 6, .Price = "1342.25", .Stale = true},
        {.Min = 7, .Price = "1342.25", .Change = "x", .Fired = {up}}}},
      {"closed market never fires",
       1340,
       {},
       {},
       {{.Hour = 8, .Min = 59, .Price = "1342.25"},
        {.Hour = 9, .Min = 5, .Price = "1342.25"},
        {.Hour = 12, .Min = 0, .Price = "1342.25"},
        {.Hour = 15, .Min = 30, .Price = "1342.25"},
        {.Hour = 20, .Min = 0, .Price = "1342.25"},
        {.Hour = 13, .Min = 0, .Price = "1342.25", .Fired = {up}}}},
      {"a weekend never fires, in trading hours either",
       1340,
       {},
       {},
       {{.Day = 16, .Price = "1342.25"},
        {.Day = 17, .Hour = 13, .Price = "1342.25"},
        {.Day = 18, .Price = "1342.25", .Fired = {up}}}},
  };
  for (const Case& c : cases) {
    TPriceAlerts alerts;
    TGlobal& g = NewGlobal();
    TPriceAlert a;
    a.StockNum = kCode;
    a.Upper = c.Upper;
    a.Lower = c.Lower;
    a.ChangePct = c.Change;
    alerts.Set(g.SQLiteDB(), a);
    TShowStockList list = OneEntryList();
    TStockInfo& item = *list.StockList[0];
    for (size_t i = 0; i < c.Steps.size(); ++i) {
      const Step& s = c.Steps[i];
      // March 2024: the 17th is a Sunday.
      FClock->Now = TLocalTime{2024, 3, s.Day, s.Hour, s.Min, 0, 0, ((s.Day - 17) % 7 + 7) % 7};
      item.CurPrice = s.Price;
      item.CurOver = s.Change;
      item.GetResult = s.Result;
      item.NoTrade = s.NoTrade;
      item.Stale = s.Stale;
      list.LastErrorCode = s.Error;
      EXPECT_EQ(Texts(alerts.Evaluate(list, FClock->Now)), s.Fired) << c.Name << ", step " << i;
      // The mark follows: set from a firing until the day ends.
      if (!s.Fired.empty()) {
        EXPECT_TRUE(item.AlertFiredToday) << c.Name << ", step " << i;
      }
    }
  }
}

TEST_F(PriceAlertsTest, MarkLastsTheDayAndFiredDaysSurviveARestart) {
  TGlobal& g = NewGlobal();
  TPriceAlert a;
  a.StockNum = kCode;
  a.Upper = 1340;
  a.ChangePct = 5;
  g.PriceAlerts().Set(g.SQLiteDB(), a);
  TShowStockList list = OneEntryList();
  TStockInfo& item = *list.StockList[0];
  item.CurPrice = "1342.25";
  item.CurOver = "1.00";
  item.GetResult = true;
  auto events = g.PriceAlerts().Evaluate(list, FClock->Now);
  ASSERT_EQ(events.size(), 1u);
  g.PriceAlerts().SaveFired(g.SQLiteDB(), events);

  // A restart on the same day: the upper limit stays quiet, the mark is back at once, even
  // outside trading hours; the change threshold can still fire.
  TGlobal& again = NewGlobal();
  FClock->Now.Hour = 20;
  list = OneEntryList();
  EXPECT_TRUE(again.PriceAlerts().Evaluate(list, FClock->Now).empty());
  EXPECT_TRUE(list.StockList[0]->AlertFiredToday);
  FClock->Now.Hour = 10;
  list.StockList[0]->CurPrice = "1400.00";
  list.StockList[0]->CurOver = "5.00";
  list.StockList[0]->GetResult = true;
  EXPECT_EQ(Texts(again.PriceAlerts().Evaluate(list, FClock->Now)),
            std::vector<std::string>{"贵州茅台 1400.00 涨幅达到 5.00%"});

  // The next day, before any refresh in trading hours: no mark.
  SetDay(2024, 3, 19);
  FClock->Now.Hour = 8;
  EXPECT_TRUE(again.PriceAlerts().Evaluate(list, FClock->Now).empty());
  EXPECT_FALSE(list.StockList[0]->AlertFiredToday);

  // A changed threshold may fire again the same day; an unchanged one keeps its day.
  SetDay(2024, 3, 18);
  a.Upper = 1350;
  again.PriceAlerts().Set(again.SQLiteDB(), a);
  EXPECT_EQ(Texts(again.PriceAlerts().Evaluate(list, FClock->Now)),
            std::vector<std::string>{"贵州茅台 1400.00 突破上限 1350.00"});
}

// A market the quote service showed closed today fires nothing, though its calendar calls the
// day a trading day and the quote at hand is beyond the threshold; the others still fire.
TEST_F(PriceAlertsTest, AMarketTheQuotesShowClosedNeverFires) {
  TGlobal& g = NewGlobal();
  TPriceAlert a;
  a.StockNum = kCode;
  a.Upper = 1340;
  g.PriceAlerts().Set(g.SQLiteDB(), a);
  TShowStockList list = OneEntryList();
  list.StockList[0]->CurPrice = "1342.25";
  list.StockList[0]->GetResult = true;
  FClock->Now = TLocalTime{2024, 3, 18, 10, 0, 0, 0, 1};
  const int64_t now = ShanghaiWallToUnixMs(FClock->Now);
  EXPECT_TRUE(g.PriceAlerts().Evaluate(list, now, TMarketFlags{true, false, false}).empty());
  EXPECT_EQ(g.PriceAlerts().Evaluate(list, now, TMarketFlags{false, true, true}).size(), 1u);
}

// The alert text names the entry as the window does: by its alias when one is set (cleaned
// like every shown name), else by its name.
TEST_F(PriceAlertsTest, TextNamesTheEntryByItsAlias) {
  TGlobal& g = NewGlobal();
  TPriceAlert a;
  a.StockNum = kCode;
  a.Upper = 1340;
  g.PriceAlerts().Set(g.SQLiteDB(), a);
  const struct {
    const char *alias, *text;
  } cases[] = {
      {"茅子", "茅子 1342.25 突破上限 1340.00"},
      {"\x1b[7m茅子", "[7m茅子 1342.25 突破上限 1340.00"},
      {"", "贵州茅台 1342.25 突破上限 1340.00"},
  };
  for (const auto& c : cases) {
    // Removed and set again: not fired yet today.
    TPriceAlert none;
    none.StockNum = kCode;
    g.PriceAlerts().Set(g.SQLiteDB(), none);
    g.PriceAlerts().Set(g.SQLiteDB(), a);
    TShowStockList list = OneEntryList();
    list.StockList[0]->StockCustomName = c.alias;
    list.StockList[0]->CurPrice = "1342.25";
    list.StockList[0]->GetResult = true;
    EXPECT_EQ(Texts(g.PriceAlerts().Evaluate(list, FClock->Now)), std::vector<std::string>{c.text});
  }
}

TEST_F(PriceAlertsTest, DeletingAnEntryDeletesItsAlertAndAnEmptyAlertIsRemoved) {
  TGlobal& g = NewGlobal();
  TShowStockList& list = g.ShowStockList();
  LoadFromDB(list, g.SQLiteDB());  // the default list, not stored yet
  for (const char* code : {"sh000001", "sz399001"}) {
    TPriceAlert a;
    a.StockNum = code;
    a.Lower = 100;
    g.PriceAlerts().Set(g.SQLiteDB(), a);
  }
  // Alerts of the unsaved default list survive a restart.
  EXPECT_EQ(NewGlobal().PriceAlerts().Count(), 2u);

  TGlobal& g2 = NewGlobal();
  TShowStockList& l2 = g2.ShowStockList();
  LoadFromDB(l2, g2.SQLiteDB());
  l2.StockList.erase(l2.StockList.begin());
  SaveToDB(l2, g2.SQLiteDB());
  EXPECT_EQ(
      g2.SQLiteDB().SqlResult("select group_concat(StockNum) from Sys_PriceAlert", "").AsString(),
      "sz399001");

  TPriceAlert none;
  none.StockNum = "sz399001";
  g2.PriceAlerts().Set(g2.SQLiteDB(), none);
  EXPECT_EQ(g2.PriceAlerts().Find("sz399001"), nullptr);
  EXPECT_EQ(g2.SQLiteDB().SqlResult("select count(*) from Sys_PriceAlert", -1).AsInteger(), 0);
}

// A store that cannot be written (a read-only folder or file): the alerts load without writing
// (an alert left behind by a deleted entry stays in the file, unused) and still fire; the
// fired day that cannot be stored is kept in memory for the rest of the run.
TEST_F(PriceAlertsTest, AReadOnlyStoreLoadsAndFiresItsAlerts) {
  {
    TGlobal& g = NewGlobal();
    TShowStockList list = OneEntryList();
    SaveToDB(list, g.SQLiteDB());
    TPriceAlert a;
    a.StockNum = kCode;
    a.Upper = 1340;
    SavePriceAlert(g.SQLiteDB(), a);
    a.StockNum = "sz000001";  // left behind by an entry deleted elsewhere
    SavePriceAlert(g.SQLiteDB(), a);
  }
  SetGlobal(nullptr);
  TDBConnection conn;
  conn.Params = {"DriverID=SQLite",      "Database=" + TSQLiteDB::DefaultFilePath(FDataDir),
                 "StringFormat=Unicode", "LockingMode=Normal",
                 "ReadOnly=True",        "Password=Test4Pass9"};
  conn.Open();
  TSQLiteDB db(&conn);
  TPriceAlerts alerts;
  ASSERT_NO_THROW(alerts.Load(db));
  EXPECT_EQ(alerts.Count(), 1u);
  EXPECT_EQ(db.SqlResult("select count(*) from Sys_PriceAlert", -1).AsInteger(), 2);

  TShowStockList list = OneEntryList();
  list.StockList[0]->CurPrice = "1342.25";
  list.StockList[0]->GetResult = true;
  const auto events = alerts.Evaluate(list, FClock->Now);
  ASSERT_EQ(Texts(events), std::vector<std::string>{"贵州茅台 1342.25 突破上限 1340.00"});
  EXPECT_ANY_THROW(alerts.SaveFired(db, events));
  EXPECT_TRUE(alerts.Evaluate(list, FClock->Now).empty());
  EXPECT_TRUE(list.StockList[0]->AlertFiredToday);
}

TEST(PriceAlertInputTest, RefusesWhatIsNotAPositiveNumberOrAnUpperBelowTheLower) {
  struct {
    const char *upper, *lower, *change, *reason;
  } cases[] = {
      {" 1340 ", "1300.5", "5", ""},
      {"", "", "", ""},
      {"1300", "1300", "", ""},
      {"abc", "", "", "上限价格不是有效的数字"},
      {"", "1e3", "", "下限价格不是有效的数字"},
      {"", "", "inf", "涨跌幅不是有效的数字"},
      {"", "", "5%5", "涨跌幅不是有效的数字"},
      {"1,34,0", "", "", "上限价格不是有效的数字"},
      {"5%", "", "", "没有当前价，上限价格不能按百分比填写"},  // no price given here
      {"-1340", "", "", "上限价格必须大于0"},
      {"", "0", "", "下限价格必须大于0"},
      {"", "", "-5", "涨跌幅必须大于0"},
      {"1299.99", "1300", "", "上限价格不能低于下限价格"},
  };
  for (const auto& c : cases) {
    TPriceAlert a;
    a.Upper = 1;
    EXPECT_EQ(ParsePriceAlertInput(c.upper, c.lower, c.change, a), c.reason) << c.upper;
    if (*c.reason != '\0') {
      EXPECT_EQ(a.Upper, 1.0) << "unchanged after a refusal";
    }
  }
  TPriceAlert a;
  ASSERT_EQ(ParsePriceAlertInput("1340", "", "5.5", a), "");
  EXPECT_EQ(FormatAlertThreshold(a.Upper), "1340");
  EXPECT_EQ(FormatAlertThreshold(0.00001), "0.00001");
  EXPECT_EQ(FormatAlertThreshold(1e20), "100000000000000000000");
  EXPECT_EQ(FormatAlertThreshold(a.Lower), "");
  EXPECT_EQ(FormatAlertThreshold(a.ChangePct), "5.5");
}

// What a user types: full-width digits and signs, thousands separators, and a percentage of
// the current price in a price field (above it for the upper, below it for the lower price,
// rounded to the price's decimals); in the change field "5%" is 5.
TEST(PriceAlertInputTest, ReadsFullWidthThousandsAndPercentagesOfThePrice) {
  struct {
    const char *upper, *lower, *change, *price;
    std::optional<double> u, l, c;
  } cases[] = {
      {"１３４０．５", "１，２００", "５", "1342.25", 1340.5, 1200, 5},
      {"\u3000 1,340 ", "", "5 %", "1342.25", 1340, std::nullopt, 5},
      {"5%", "5%", "", "1342.25", 1409.36, 1275.14, std::nullopt},
      {"+10％", "-10%", "", "10.00", 11, 9, std::nullopt},
      {"2.5%", "", "３％", "3.512", 3.6, std::nullopt, 3},  // 3.5998 to the price's 3 decimals
      {"", "99.5%", "", "1342.25", std::nullopt, 6.71, std::nullopt},
  };
  for (const auto& c : cases) {
    TPriceAlert a;
    ASSERT_EQ(ParsePriceAlertInput(c.upper, c.lower, c.change, a, c.price), "") << c.upper;
    EXPECT_EQ(a.Upper, c.u) << c.upper;
    EXPECT_EQ(a.Lower, c.l) << c.lower;
    EXPECT_EQ(a.ChangePct, c.c) << c.change;
  }
}

// A percentage needs a price and must point the field's way; it leaves the other checks on.
TEST(PriceAlertInputTest, RefusesPercentagesThatGiveNoPrice) {
  struct {
    const char *upper, *lower, *price, *reason;
  } cases[] = {
      {"5%", "", "", "没有当前价，上限价格不能按百分比填写"},
      {"", "5%", "--", "没有当前价，下限价格不能按百分比填写"},
      {"-5%", "", "10.00", "上限价格的百分比须为正（高于当前价）"},
      {"0%", "", "10.00", "上限价格的百分比须为正（高于当前价）"},
      {"", "100%", "10.00", "下限价格必须大于0"},
      {"", "0%", "10.00", "下限价格必须大于0"},
      {"5%%", "", "10.00", "上限价格不是有效的数字"},
      {"9", "5%", "10.00", "上限价格不能低于下限价格"},  // 9 below 9.50
  };
  for (const auto& c : cases) {
    TPriceAlert a;
    a.Upper = 1;
    EXPECT_EQ(ParsePriceAlertInput(c.upper, c.lower, "", a, c.price), c.reason) << c.upper;
    EXPECT_EQ(a.Upper, 1.0) << "unchanged after a refusal";
  }
}

// What the dialog shows reads back as the same double: nothing changes by reopening and
// saving, for tiny, huge and inexact values alike.
TEST(PriceAlertInputTest, ShownThresholdsReadBackBitForBit) {
  for (double v : {0.00001, 1e-7, 1e20, 0.1 + 0.2, 1342.25, 3.512, 12345.678901234567,
                   1.7976931348623157e308, 5e-324, 2.2250738585072014e-308}) {
    SCOPED_TRACE(v);
    TPriceAlert a;
    const std::string text = FormatAlertThreshold(v);
    ASSERT_EQ(ParsePriceAlertInput(text, "", "", a), "") << text;
    EXPECT_EQ(a.Upper, v) << text;
  }
}

}  // namespace

namespace {

// A US entry's alert counts New York's trading date: a session that runs past midnight in
// Beijing fires once, and fires again on the next New York day, whatever the machine's zone.
TEST_F(PriceAlertsTest, UsAlertCountsNewYorksTradingDate) {
  TGlobal& g = NewGlobal();
  TShowStockList list;
  auto item = std::make_unique<TStockInfo>();
  item->StockNum = "usAAPL";
  item->StockName = "苹果";
  item->bVisible = true;
  item->GetResult = true;
  item->CurPrice = "231.50";
  item->CurOver = "1.20";
  list.StockList.push_back(std::move(item));
  TPriceAlert a;
  a.StockNum = "usAAPL";
  a.Upper = 230;
  g.PriceAlerts().Set(g.SQLiteDB(), a);
  const std::string fired = "苹果 231.50 突破上限 230.00";

  const struct {
    const char* What;
    int64_t UnixSec;
    std::vector<std::string> Fired;
  } steps[] = {
      {"Tuesday 10:00 in New York", 1768316400, {fired}},
      {"Tuesday 15:59 in New York, Wednesday in Beijing", 1768337940, {}},
      {"Wednesday 04:00 in New York: closed", 1768381200, {}},
      {"Wednesday 09:45 in New York", 1768401900, {fired}},
  };
  for (const auto& s : steps) {
    list.LastErrorCode = E_None;
    EXPECT_EQ(Texts(g.PriceAlerts().Evaluate(list, s.UnixSec * 1000)), s.Fired) << s.What;
  }
}

}  // namespace

// A fund's alert judges its net value: each value once, on the value's date, whenever a
// refresh brings it (values come after the sessions, in the evening); a value without a date
// fires nothing.
TEST_F(PriceAlertsTest, AFundsAlertJudgesEachNetValueOnceOnItsDate) {
  TGlobal& g = NewGlobal();
  TPriceAlert a;
  a.StockNum = "jj000001";
  a.Upper = 0.95;
  g.PriceAlerts().Set(g.SQLiteDB(), a);
  TShowStockList list;
  auto item = std::make_unique<TStockInfo>();
  item->StockNum = "jj000001";
  item->StockName = "华夏成长混合";
  item->bVisible = true;
  item->GetResult = true;
  item->CurPrice = "0.9510";
  item->CurOver = "0.7415";
  list.StockList.push_back(std::move(item));
  TStockInfo& fund = *list.StockList[0];
  // 20:30 on a Tuesday, outside every session: the day's value fires.
  const int64_t evening = ShanghaiWallToUnixMs(TLocalTime{2026, 11, 17, 20, 30, 0, 0, 2});
  EXPECT_TRUE(g.PriceAlerts().Evaluate(list, evening).empty()) << "no date, no value";
  fund.NavDate = "2026-11-17";
  EXPECT_EQ(g.PriceAlerts().Evaluate(list, evening).size(), 1u);
  EXPECT_TRUE(fund.AlertFiredToday);
  // The same value read again the next morning fires nothing; the next day's value does.
  const int64_t morning = ShanghaiWallToUnixMs(TLocalTime{2026, 11, 18, 9, 0, 0, 0, 3});
  EXPECT_TRUE(g.PriceAlerts().Evaluate(list, morning).empty());
  fund.NavDate = "2026-11-18";
  fund.CurPrice = "0.9602";
  EXPECT_EQ(g.PriceAlerts().Evaluate(list, morning + 12 * 3600 * 1000LL).size(), 1u);
}
