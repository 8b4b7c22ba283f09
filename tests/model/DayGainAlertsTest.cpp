// Alerts on the day's total gain of the holdings: which refresh fires which threshold per
// currency, once per day of the currency's own market, and what is stored.
#include "model/DayGainAlerts.h"
#include "model/Holdings.h"

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "db/SQLiteDB.h"
#include "quotes/StockInfo.h"

namespace {

// One refresh: the Shanghai wall-clock time and the change per share of the A-share, Hong
// Kong and US entry (100 shares each: a change of 50 is a day's gain of 5,000.00); "" is an
// entry without a result.
struct Step {
  int Day = 18, Hour = 10, Min = 0;
  const char* Cny = "0";
  const char* Hkd = "0";
  const char* Usd = "0";
  std::vector<std::string> Fired = {};
  TAPIErrCode Error = E_None;
  bool CnyStale = false;  // the A-share row keeps the quote of an earlier refresh
};

struct Case {
  const char* Name;
  TDayGainRules Rules;
  std::vector<Step> Steps;
  bool Holdings = true;
  int64_t Shares = 100;  // of each entry
};

TShowStockList ThreeMarketList() {
  TShowStockList list;
  for (const char* code : {"sh600519", "hk00700", "usAAPL"}) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = code;
    item->StockName = code;
    item->bVisible = true;
    item->CurPrice = "100.00";
    list.StockList.push_back(std::move(item));
  }
  return list;
}

void SetChange(TStockInfo& item, const char* change) {
  item.GetResult = *change != '\0';
  item.CurChange = change;
}

std::vector<std::string> Texts(const std::vector<TDayGainEvent>& events) {
  std::vector<std::string> t;
  for (const auto& e : events) t.push_back(e.Text(false));
  return t;
}

TDayGainRules Cny(std::optional<int64_t> gain, std::optional<int64_t> loss) {
  TDayGainRules r;
  r[static_cast<size_t>(TCurrency::CNY)] = {gain, loss};
  return r;
}

// The weekday of a day of March 2024 (the 17th is a Sunday).
int Weekday(int day) {
  return ((day - 17) % 7 + 7) % 7;
}

class DayGainAlertsTest : public AppTest {};

TEST_F(DayGainAlertsTest, FiresOncePerThresholdPerMarketDayWhenTheTotalIsBeyond) {
  const std::string gain5000 = "合计 CNY 今日盈亏 +5,000.00，盈利达到 5,000.00";
  TDayGainRules cnyHkd = Cny(500000, {});
  cnyHkd[static_cast<size_t>(TCurrency::HKD)] = {500000, {}};
  TDayGainRules usd;
  usd[static_cast<size_t>(TCurrency::USD)] = {10000, {}};
  const Case cases[] = {
      {"gain crossing upwards fires once, also after falling back",
       Cny(500000, {}),
       {{.Cny = "40"},
        {.Min = 1, .Cny = "50", .Fired = {gain5000}},
        {.Min = 2, .Cny = "60"},
        {.Min = 3, .Cny = "10"},
        {.Min = 4, .Cny = "55"}}},
      {"loss crossing downwards",
       Cny({}, 300000),
       {{.Cny = "-20"},
        {.Min = 1, .Cny = "-31", .Fired = {"合计 CNY 今日盈亏 -3,100.00，亏损达到 3,000.00"}},
        {.Min = 2, .Cny = "-35"}}},
      {"a gain does not fire the loss threshold nor the other way round",
       Cny(100000, 100000),
       {{.Cny = "12", .Fired = {"合计 CNY 今日盈亏 +1,200.00，盈利达到 1,000.00"}},
        {.Min = 1, .Cny = "-9.99"},
        {.Min = 2, .Cny = "-12", .Fired = {"合计 CNY 今日盈亏 -1,200.00，亏损达到 1,000.00"}},
        {.Min = 3, .Cny = "12"}}},
      {"a new market day re-arms",
       Cny(500000, {}),
       {{.Cny = "50", .Fired = {gain5000}},
        {.Hour = 14, .Cny = "50"},
        {.Day = 19, .Cny = "50", .Fired = {gain5000}}}},
      {"each currency on its own: no sum across currencies",
       cnyHkd,
       {{.Cny = "30", .Hkd = "30"},
        {.Min = 1,
         .Cny = "60",
         .Hkd = "10",
         .Fired = {"合计 CNY 今日盈亏 +6,000.00，盈利达到 5,000.00"}},
        {.Min = 2,
         .Cny = "60",
         .Hkd = "60",
         .Fired = {"合计 HKD 今日盈亏 +6,000.00，盈利达到 5,000.00"}}}},
      {"US on New York's clock and date",
       usd,
       {{.Usd = "5"},  // 22:00 on Sunday in New York
        {.Hour = 22, .Usd = "5", .Fired = {"合计 USD 今日盈亏 +500.00，盈利达到 100.00"}},
        {.Day = 19, .Hour = 1, .Usd = "5"},  // 13:00 of the same New York day
        {.Day = 19,
         .Hour = 22,
         .Usd = "5",
         .Fired = {"合计 USD 今日盈亏 +500.00，盈利达到 100.00"}}}},
      {"a source error, a kept quote, closed hours, a weekend and no result never fire",
       Cny(100000, {}),
       {{.Cny = "50", .Error = E_Net},
        {.Cny = "50", .CnyStale = true},
        {.Hour = 8, .Cny = "50"},
        {.Hour = 20, .Cny = "50"},
        {.Day = 17, .Cny = "50"},
        {.Cny = ""},
        {.Min = 1, .Cny = "50", .Fired = {"合计 CNY 今日盈亏 +5,000.00，盈利达到 1,000.00"}}}},
      {"no holdings never fire", Cny(1, 1), {{.Cny = "50"}, {.Min = 1, .Cny = "-50"}}, false},
      {"no thresholds never fire", {}, {{.Cny = "50"}}},
      // 10^11 shares (stored by an earlier build) down 10^6: beyond 64 bits, no sign.
      {"a total that overflows fires nothing",
       Cny(1, 1),
       {{.Cny = "-1000000"},
        {.Min = 1, .Cny = "-1", .Fired = {"合计 CNY 今日盈亏 -100,000,000,000.00，亏损达到 0.01"}}},
       true,
       100000000000},
  };
  for (const Case& c : cases) {
    TGlobal& g = NewGlobal();
    TDayGainAlerts alerts;
    alerts.Set(g.SQLiteDB(), c.Rules);
    THoldings holdings;
    if (c.Holdings)
      for (const char* code : {"sh600519", "hk00700", "usAAPL"})
        holdings.Assign(code, THolding{c.Shares * kDec4, std::nullopt});
    TShowStockList list = ThreeMarketList();
    for (size_t i = 0; i < c.Steps.size(); ++i) {
      const Step& s = c.Steps[i];
      FClock->Now = TLocalTime{2024, 3, s.Day, s.Hour, s.Min, 0, 0, Weekday(s.Day)};
      SetChange(*list.StockList[0], s.Cny);
      SetChange(*list.StockList[1], s.Hkd);
      SetChange(*list.StockList[2], s.Usd);
      list.StockList[0]->Stale = s.CnyStale;
      list.LastErrorCode = s.Error;
      EXPECT_EQ(Texts(alerts.Evaluate(list, holdings, FClock->UnixMs())), s.Fired)
          << c.Name << ", step " << i;
    }
  }
}

// A currency whose market the quote service showed closed today fires nothing.
TEST_F(DayGainAlertsTest, AMarketTheQuotesShowClosedNeverFires) {
  TGlobal& g = NewGlobal();
  TDayGainAlerts alerts;
  alerts.Set(g.SQLiteDB(), Cny(100000, {}));
  THoldings holdings;
  holdings.Assign("sh600519", THolding{100 * kDec4, std::nullopt});
  TShowStockList list = ThreeMarketList();
  SetChange(*list.StockList[0], "50");
  FClock->Now = TLocalTime{2024, 3, 18, 10, 0, 0, 0, Weekday(18)};
  EXPECT_TRUE(alerts.Evaluate(list, holdings, FClock->UnixMs(), {true, false, false}).empty());
  EXPECT_EQ(alerts.Evaluate(list, holdings, FClock->UnixMs(), {false, true, true}).size(), 1u);
}

TEST_F(DayGainAlertsTest, ThresholdsAndFiredDaysSurviveARestartAndAChangedOneRearms) {
  TGlobal& g = NewGlobal();
  TDayGainRules rules = Cny(500000, 123450);
  rules[static_cast<size_t>(TCurrency::USD)] = {{}, 99};
  g.DayGainAlerts().Set(g.SQLiteDB(), rules);
  THoldings holdings;
  holdings.Assign("sh600519", THolding{100 * kDec4, std::nullopt});
  TShowStockList list = ThreeMarketList();
  SetChange(*list.StockList[0], "50");
  ASSERT_EQ(g.DayGainAlerts().Evaluate(list, holdings, FClock->UnixMs()).size(), 1u);
  g.DayGainAlerts().SaveFired(g.SQLiteDB());

  TGlobal& again = NewGlobal();
  EXPECT_EQ(again.DayGainAlerts().Rules(), rules);
  EXPECT_TRUE(again.DayGainAlerts().Evaluate(list, holdings, FClock->UnixMs()).empty());
  // The loss threshold changes: the unchanged gain threshold keeps its day.
  rules[static_cast<size_t>(TCurrency::CNY)].Loss = 100;
  again.DayGainAlerts().Set(again.SQLiteDB(), rules);
  EXPECT_TRUE(again.DayGainAlerts().Evaluate(list, holdings, FClock->UnixMs()).empty());
  rules[static_cast<size_t>(TCurrency::CNY)].Gain = 400000;
  again.DayGainAlerts().Set(again.SQLiteDB(), rules);
  EXPECT_EQ(Texts(again.DayGainAlerts().Evaluate(list, holdings, FClock->UnixMs())),
            std::vector<std::string>{"合计 CNY 今日盈亏 +5,000.00，盈利达到 4,000.00"});
}

TEST_F(DayGainAlertsTest, AStoredTextThatCannotBeReadLeavesNoThresholds) {
  for (const char* stored :
       {"not json", "{\"Rules\":[{\"Currency\":\"EUR\",\"Gain\":\"5\"}]}",
        "{\"Rules\":[{\"Currency\":\"CNY\",\"Gain\":\"-5\",\"Loss\":\"1e3\"}]}"}) {
    TGlobal& g = NewGlobal();
    g.SQLiteDB().UpdateSysValue(kDayGainAlertKey, stored);
    TGlobal& again = NewGlobal();
    EXPECT_FALSE(again.DayGainAlerts().Any()) << stored;
  }
}

TEST(DayGainAlertText, HiddenMoneyMasksEveryAmount) {
  const TDayGainEvent loss{TCurrency::HKD, false, -312345, 300000};
  EXPECT_EQ(loss.Text(false), "合计 HKD 今日盈亏 -3,123.45，亏损达到 3,000.00");
  EXPECT_EQ(loss.Text(true), "合计 HKD 今日盈亏 ****，亏损达到 ****");
}

TEST(DayGainAlertInput, ReadsAmountsAboveZeroWithAtMostTwoDecimals) {
  struct {
    const char* Text;
    std::optional<int64_t> Cents;
    const char* Reason;
  } cases[] = {
      {"", std::nullopt, ""},
      {" 5,000 ", 500000, ""},
      {"１２３.４５", 12345, ""},
      {"0.01", 1, ""},
      {"0", std::nullopt, "须大于 0"},
      {"-5", std::nullopt, "不能为负数"},
      {"1.234", std::nullopt, "最多两位小数"},
      {"abc", std::nullopt, "“abc”不是数字"},
      {"1000000000000", std::nullopt, "数值过大"},
  };
  for (const auto& c : cases) {
    std::optional<int64_t> cents;
    EXPECT_EQ(ParseDayGainThreshold(c.Text, cents), c.Reason) << c.Text;
    if (*c.Reason == '\0') {
      EXPECT_EQ(cents, c.Cents) << c.Text;
      EXPECT_EQ(FormatDayGainThreshold(cents).empty(), !cents) << c.Text;
    }
  }
}

}  // namespace
