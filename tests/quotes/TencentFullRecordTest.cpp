// The full Tencent records (the day's volume, amount, turnover, amplitude and an A-share's
// price limits) and the fund records (official net value and its date): request codes, the
// published records of fixtures/full_and_fund_records.txt and hostile ones.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "quotes/StockAPI_TX.h"
#include "quotes/StockCode.h"
#include "tests/quotes/QuotesTestUtil.h"
#include "tests/support/FakeHttpServer.h"

namespace {

// The records of the fixture by their request code (the name after "v_"), as one answer each.
std::map<std::string, std::string> PublishedRecords() {
  std::ifstream in(QUOVIX_QUOTES_FIXTURES "/full_and_fund_records.txt");
  std::map<std::string, std::string> records;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    records[line.substr(2, line.find('=') - 2)] = line + "\n";
  }
  return records;
}

std::string AllPublished() {
  std::string all;
  for (const auto& [code, record] : PublishedRecords()) all += record;
  return all;
}

// A record of the fixture with one field replaced.
std::string WithField(std::string record, size_t index, const std::string& value) {
  size_t start = record.find('"') + 1;
  for (size_t i = 0; i < index; ++i) start = record.find('~', start) + 1;
  const size_t end = record.find_first_of("~\"", start);
  return record.replace(start, end - start, value);
}

std::unique_ptr<TShowStockList> FullList(const std::vector<std::string>& codes) {
  auto list = MakeList(codes);
  list->FullQuotes = true;
  return list;
}

}  // namespace

TEST(TencentFullRecords, RequestCodesPerFormAndMarket) {
  struct Case {
    std::string StockNum, Short, Full;
  };
  for (const Case& c :
       {Case{"sh600519", "s_sh600519", "sh600519"}, Case{"bj430047", "s_bj430047", "bj430047"},
        Case{"hk00700", "s_r_hk00700", "r_hk00700"}, Case{"hkHSI", "s_r_hkHSI", "r_hkHSI"},
        Case{"usBRK.B", "s_usBRK.B", "usBRK.B"}, Case{"jj000001", "jj000001", "jj000001"}}) {
    EXPECT_EQ(TStockAPI_TX::RequestCode(c.StockNum), c.Short) << c.StockNum;
    EXPECT_EQ(TStockAPI_TX::RequestCode(c.StockNum, true), c.Full) << c.StockNum;
  }
  // Still one request: the funds ride in the same code list, in either form.
  TStockAPI_TX api("http://127.0.0.1:1");
  auto list = MakeList({"sh600519", "jj000001", "-sz000001", "hk00700"});
  EXPECT_EQ(api.RequestUrl(*list), "http://127.0.0.1:1/q=s_sh600519,jj000001,s_r_hk00700");
  list->FullQuotes = true;
  EXPECT_EQ(api.RequestUrl(*list), "http://127.0.0.1:1/q=sh600519,jj000001,r_hk00700");
}

TEST(TencentFullRecords, PublishedRecordsFillTheDaysFiguresPerMarket) {
  struct Want {
    std::string Price, Change, Percent, Volume, Amount, Turnover, Amplitude, Up, Down;
  };
  const std::map<std::string, Want> want = {
      {"sh600519",
       {"1191.53", "-11.47", "-0.95", "19108", "229360", "0.15", "1.63", "1323.30", "1082.70"}},
      {"sz002103", {"8.16", "-0.10", "-1.21", "56947", "4646", "1.47", "1.94", "9.09", "7.43"}},
      {"hk00700",
       {"474.000", "-3.800", "-0.80", "21362780.0", "10172603239.590", "0.23", "2.05", "", ""}},
      // No peer names a turnover or an amplitude of the US record: none is read.
      {"usAAPL", {"326.59", "-7.15", "-2.14", "53468008", "17479885376", "", "", "", ""}}};
  auto list = FullList({"sh600519", "sz002103", "hk00700", "usAAPL"});
  EXPECT_EQ(TStockAPI_TX::ParseAnswer(AllPublished(), *list), 0u);
  for (const auto& item : list->StockList) {
    SCOPED_TRACE(item->StockNum);
    const Want& w = want.at(item->StockNum);
    ASSERT_TRUE(item->GetResult);
    EXPECT_EQ(item->CurPrice, w.Price);
    EXPECT_EQ(item->CurChange, w.Change);
    EXPECT_EQ(item->CurOver, w.Percent);
    EXPECT_EQ(item->Volume, w.Volume);
    EXPECT_EQ(item->Amount, w.Amount);
    EXPECT_EQ(item->TurnoverRate, w.Turnover);
    EXPECT_EQ(item->Amplitude, w.Amplitude);
    EXPECT_EQ(item->LimitUp, w.Up);
    EXPECT_EQ(item->LimitDown, w.Down);
    EXPECT_FALSE(item->NoTrade);
  }
  EXPECT_EQ(list->StockList[0]->StockName, "贵州茅台");
  EXPECT_EQ(list->StockList[3]->QuoteCode, "AAPL.OQ");

  // A short fetch clears figures a full one left: none is shown from an older fetch.
  TStockInfo& moutai = *list->StockList[0];
  list->FullQuotes = false;
  TStockAPI_TX::ParseAnswer(TxRecord("sh600519", "贵州茅台", "1190.00", "-1.08"), *list);
  EXPECT_EQ(moutai.CurPrice, "1190.00");
  EXPECT_EQ(moutai.Volume + moutai.LimitUp, "");
}

TEST(TencentFullRecords, HostileOrShortFullRecordsFillNothingOrAreCleaned) {
  const auto published = PublishedRecords();
  const std::string moutai = published.at("sh600519");
  struct Case {
    const char* What;
    std::string Answer;
    bool Filled;
    size_t Malformed;
  };
  const std::vector<Case> cases = {
      // Cut before the change in percent: the entry is asked of the other source.
      {"cut at field 31", moutai.substr(0, moutai.find("~-0.95~")) + "\";", false, 1},
      // The short record answering a full request answers no code asked for.
      {"a short record", TxRecord("sh600519", "贵州茅台", "1191.53", "-0.95"), false, 0},
      // Cut after the change: price and change count, the figures beyond are empty.
      {"cut at field 33", moutai.substr(0, moutai.find("~1210.14~")) + "\";", true, 0},
      {"markup in the volume", WithField(moutai, 36, "<b>9</b>"), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto list = FullList({"sh600519"});
    EXPECT_EQ(TStockAPI_TX::ParseAnswer(c.Answer, *list), c.Malformed);
    const TStockInfo& item = *list->StockList[0];
    ASSERT_EQ(item.GetResult, c.Filled);
    if (!c.Filled) continue;
    EXPECT_EQ(item.CurOver, "-0.95");
    EXPECT_TRUE(item.Volume == "" || item.Volume == "--") << item.Volume;
  }
}

TEST(TencentFundRecords, PublishedRecordsGiveTheNetValueItsDateAndChange) {
  auto list = MakeList({"jj000001", "jj005827", "jj161725", "jj000002", "jj000003"});
  // Of the five, 000003's net value 0.0000 is the service's "none": its entry stays unfilled.
  EXPECT_EQ(TStockAPI_TX::ParseAnswer(AllPublished(), *list), 1u);
  struct Want {
    std::string Name, Nav, Change, Date;
  };
  const std::vector<Want> want = {{"华夏成长混合", "0.9510", "0.7415", "2026-11-17"},
                                  {"易方达蓝筹精选混合", "1.4985", "-0.0734", "2026-09-22"},
                                  {"招商中证白酒指数A", "0.5320", "-0.0564", "2026-09-22"},
                                  {"B", "1.2345", "--", "2026-09-22"}};
  for (size_t i = 0; i < want.size(); ++i) {
    const TStockInfo& item = *list->StockList[i];
    SCOPED_TRACE(item.StockNum);
    ASSERT_TRUE(item.GetResult);
    EXPECT_EQ(item.StockName, want[i].Name);
    EXPECT_EQ(item.CurPrice, want[i].Nav);
    EXPECT_EQ(item.CurOver, want[i].Change);
    EXPECT_EQ(item.NavDate, want[i].Date);
    EXPECT_EQ(item.RealStock6Num(), item.StockNum.substr(2));
  }
  EXPECT_FALSE(list->StockList[4]->GetResult);
}

TEST(TencentFundRecords, HostileFundRecordsFillNothing) {
  const std::string fund = PublishedRecords().at("jj000001");
  struct Case {
    const char* What;
    std::string Answer;
  };
  for (const Case& c : {
           Case{"no date field", fund.substr(0, fund.find("~2026-11-17")) + "\";"},
           Case{"a date that is none", WithField(fund, 8, "2026-13-45")},
           Case{"a date in another form", WithField(fund, 8, "20261117")},
           Case{"markup for the value", WithField(fund, 5, "<b>1</b>")},
           Case{"a negative value", WithField(fund, 5, "-0.9510")},
           Case{"another fund's code", WithField(fund, 0, "000002")},
           Case{"an empty record", "v_jj000001=\"\";"},
       }) {
    SCOPED_TRACE(c.What);
    auto list = MakeList({"jj000001"});
    TStockAPI_TX::ParseAnswer(c.Answer, *list);
    EXPECT_FALSE(list->StockList[0]->GetResult);
    EXPECT_EQ(list->StockList[0]->NavDate, "");
  }
  // A hostile name is cleaned like a stock's; a date with a time after it keeps the date.
  auto list = MakeList({"jj000001"});
  TStockAPI_TX::ParseAnswer(
      WithField(WithField(fund, 1, "<br>华夏\x1b[31m成长"), 8, "2026-11-17 15:00:00"), *list);
  ASSERT_TRUE(list->StockList[0]->GetResult);
  EXPECT_EQ(list->StockList[0]->StockName, "华夏[31m成长");
  EXPECT_EQ(list->StockList[0]->NavDate, "2026-11-17");
}

TEST(TencentFullRecords, LimitStateAtTheDaysLimitPrices) {
  // The published Shenzhen record (limits 9.09 and 7.43) with its price set to each limit.
  const std::string record = PublishedRecords().at("sz002103");
  struct Case {
    std::string Price;
    int State;
  };
  for (const Case& c : {Case{"8.16", 0}, Case{"9.09", 1}, Case{"9.090", 1}, Case{"7.43", -1},
                        Case{"9.08", 0}, Case{"<b>9.09</b>", 0}}) {
    auto list = FullList({"sz002103"});
    TStockAPI_TX::ParseAnswer(WithField(record, 3, c.Price), *list);
    EXPECT_EQ(list->StockList[0]->LimitState(), c.State) << c.Price;
  }
  // Not traded today (a suspension: volume 0), a fund, Hong Kong: no mark.
  TStockInfo item;
  item.StockNum = "sz002103";
  item.GetResult = true;
  item.CurPrice = item.LimitUp = "9.09";
  EXPECT_EQ(item.LimitState(), 1);
  item.NoTrade = true;
  EXPECT_EQ(item.LimitState(), 0);
  item.NoTrade = false;
  for (const char* other : {"jj002103", "hk00700"}) {
    item.StockNum = other;
    EXPECT_EQ(item.LimitState(), 0) << other;
  }
}

TEST(TencentFundRecords, FundCodeForms) {
  struct Case {
    const char* Text;
    const char* Code;  // nullptr: not a fund
  };
  for (const Case& c :
       {Case{"jj000001", "jj000001"}, Case{"JJ161725", "jj161725"}, Case{" 000001.OF ", "jj000001"},
        Case{"005827.of", "jj005827"}, Case{"000001", nullptr}, Case{"jj00001", nullptr},
        Case{"jj0000011", nullptr}, Case{"000001.SZ", nullptr}}) {
    const TStockCodeInput input = ParseStockCode(c.Text);
    EXPECT_EQ(input.Ok && input.Fund, c.Code != nullptr) << c.Text;
    if (c.Code != nullptr) {
      EXPECT_EQ(input.Code, c.Code) << c.Text;
    }
  }
  // Six bare digits stay an A-share code, looked up in the three exchanges.
  const TStockCodeInput digits = ParseStockCode("000001");
  EXPECT_TRUE(digits.Ok && !digits.Fund && digits.Code == "000001");
}

// The published records as the service sends them, GBK on the wire (on Windows decoded by the
// code-page converter, which has no GB18030): one request of the full and the fund codes.
TEST(TencentFundRecords, OneGbkRequestOfFullAndFundRecordsFillsEveryEntry) {
  std::string asked;
  FakeHttpServer server([&](const FakeRequest& r) {
    asked = r.Target;
    return FakeResponse::Text(Gbk(AllPublished()), "text/html; charset=GBK");
  });
  TStockAPI_TX api(server.BaseUrl());
  auto list = FullList({"sh600519", "hk00700", "usAAPL", "jj161725", "jj005827"});
  api.ShowStockList(*list, TimeShow);
  EXPECT_EQ(asked, "/q=sh600519,r_hk00700,usAAPL,jj161725,jj005827");
  EXPECT_EQ(list->LastErrorCode, E_None);
  EXPECT_EQ(Filled(*list),
            (std::vector<std::string>{"sh600519", "hk00700", "usAAPL", "jj161725", "jj005827"}));
  EXPECT_EQ(list->StockList[1]->StockName, "腾讯控股");
  EXPECT_EQ(list->StockList[3]->StockName, "招商中证白酒指数A");
  EXPECT_EQ(list->StockList[4]->StockName, "易方达蓝筹精选混合");
  EXPECT_EQ(list->StockList[4]->NavDate, "2026-09-22");
}
