// The minute-line answer of Tencent's service (quotes/MinuteLine.h): the documented sample,
// the answers that are not a day's line, and a fetch from a fake service on 127.0.0.1.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "quotes/MinuteLine.h"
#include "tests/support/FakeHttpServer.h"

namespace {

std::string Fixture() {
  std::ifstream in(QUOVIX_QUOTES_FIXTURES "/minute_sh600519.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fixture with a header of "#" lines: the text after them.
std::string AnswerFixture(const std::string& name) {
  std::ifstream in(std::string(QUOVIX_QUOTES_FIXTURES "/") + name);
  std::string line, text;
  while (std::getline(in, line))
    if (line.empty() || line[0] != '#') text += line + "\n";
  return text;
}

// A US answer for usAAPL.OQ with the given lines and pandata block (JSON object text).
std::string UsAnswer(const std::string& lines, const std::string& pandata) {
  return R"({"code":0,"data":{"usAAPL.OQ":{"data":{"data":[)" + lines +
         R"(],"date":"20261027"},"qt":{"usAAPL.OQ":["delay","x","AAPL.OQ","347.10","343.91"]},)" +
         R"("pandata":)" + pandata + "}}}";
}

// A one-line answer for code with the given lines (JSON array body) and previous close field.
std::string Answer(const std::string& code, const std::string& lines,
                   const std::string& prev = "\"10.00\"") {
  return R"({"code":0,"data":{")" + code + R"(":{"data":{"data":[)" + lines +
         R"(],"date":"20241220"},"qt":{")" + code + R"(":["1","x","0","10.1",)" + prev + "]}}}}";
}

TEST(MinuteLine, DocumentedSampleGivesEveryMinuteAndThePreviousClose) {
  const TMinuteLine line = ParseMinuteAnswer(Fixture(), "sh600519");
  ASSERT_TRUE(line.Ok) << line.Error;
  EXPECT_EQ(line.Date, "20241220");
  ASSERT_TRUE(line.PrevClose.has_value());
  EXPECT_DOUBLE_EQ(*line.PrevClose, 1344.09);
  ASSERT_EQ(line.Points.size(), 8u);
  EXPECT_EQ(line.Points.front().Hm, 930);
  EXPECT_DOUBLE_EQ(line.Points.front().Price, 1340.00);
  EXPECT_EQ(line.Points[3].Hm, 1130);
  EXPECT_EQ(line.Points[4].Hm, 1300);
  EXPECT_DOUBLE_EQ(line.Points.back().Price, 1348.00);
  // The answer is for one code: another code finds nothing in it.
  EXPECT_FALSE(ParseMinuteAnswer(Fixture(), "sz000001").Ok);
}

// Answers that are no day's line: each gives !Ok with a reason, none raises.
TEST(MinuteLine, AnswersWithoutALineFail) {
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  const std::string huge =
      Answer("sh600519",
             "\"0930 10.00 1 1\"," + std::string(MaxMinuteAnswerBytes, ' ') + "\"0931 10.00 1 1\"");
  std::string tooMany;
  for (size_t i = 0; i <= MaxMinutePoints; ++i)
    tooMany += (i ? "," : "") + std::string("\"0930 1 1 1\"");
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"garbage", "v_s_sh600519=\"1~x~600519\";"},
      {"truncated", Fixture().substr(0, 120)},
      {"nested past the depth limit", deep},
      {"oversized", huge},
      {"error code", R"({"code":-1,"msg":"param error"})"},
      {"no entry", R"({"code":0,"data":{}})"},
      {"lines not an array", R"({"code":0,"data":{"sh600519":{"data":{"data":"0930 1 1 1"}}}})"},
      {"the US empty shell", Answer("sh600519", "\" 0\"")},
      {"no line well-formed", Answer("sh600519", R"("0960 10 1 1","2400 10 1 1","0930 -1 1 1",)"
                                                 R"("0930 nan 1 1","093 10","0930",5,null)")},
      {"more lines than a day has", Answer("sh600519", tooMany)},
  };
  for (const auto& c : cases) {
    const TMinuteLine line = ParseMinuteAnswer(c.text, "sh600519");
    EXPECT_FALSE(line.Ok) << c.what;
    EXPECT_FALSE(line.Error.empty()) << c.what;
    EXPECT_TRUE(line.Points.empty()) << c.what;
  }
}

// Bad lines among good ones are skipped; a missing or bad previous close leaves it empty.
TEST(MinuteLine, BadLinesAndPreviousCloseAreSkipped) {
  const TMinuteLine line = ParseMinuteAnswer(
      Answer("hk00700", R"("0930 478.800 10 1","1261 479 1 1","0931 abc 1 1",7,"0932 479.2")",
             "\"-\""),
      "hk00700");
  ASSERT_TRUE(line.Ok) << line.Error;
  ASSERT_EQ(line.Points.size(), 2u);
  EXPECT_EQ(line.Points[1].Hm, 932);
  EXPECT_DOUBLE_EQ(line.Points[1].Price, 479.2);
  EXPECT_FALSE(line.PrevClose.has_value());
}

// The published US capture: the regular session in New York time, the previous close from
// field 4 of the record, and the pre-market quote.
TEST(MinuteLine, UsCaptureGivesTheSessionAndThePreMarketQuote) {
  const TMinuteLine line =
      ParseMinuteAnswer(AnswerFixture("us_minute_aapl_premarket.txt"), "usAAPL.OQ");
  ASSERT_TRUE(line.Ok) << line.Error;
  EXPECT_EQ(line.Date, "20261027");
  ASSERT_EQ(line.Points.size(), 6u);
  EXPECT_EQ(line.Points.front().Hm, 930);
  EXPECT_DOUBLE_EQ(line.Points.front().Price, 343.61);
  EXPECT_EQ(line.Points.back().Hm, 1600);
  EXPECT_DOUBLE_EQ(line.Points.back().Price, 347.10);
  ASSERT_TRUE(line.PrevClose.has_value());
  EXPECT_DOUBLE_EQ(*line.PrevClose, 343.91);
  ASSERT_TRUE(line.Extended.has_value());
  EXPECT_EQ(line.Extended->Session, TExtendedSession::PreMarket);
  EXPECT_DOUBLE_EQ(line.Extended->Last, 346.10);
  EXPECT_EQ(line.Extended->Change, "-1.00");
  EXPECT_EQ(line.Extended->ChangePct, "-0.29");
  EXPECT_EQ(line.Extended->Time, "2026-10-28 04:13:52");
  // Under the bare ticker, or for another exchange, the answer has nothing.
  EXPECT_FALSE(ParseMinuteAnswer(AnswerFixture("us_minute_aapl_premarket.txt"), "usAAPL").Ok);
  EXPECT_FALSE(ParseMinuteAnswer(AnswerFixture("us_minute_aapl_premarket.txt"), "usAAPL.N").Ok);
}

// The pandata block: the after-hours block as published (orzzzl/tuantuan-stock,
// test/fixtures/provider_v2/tencent_kline_day1_postmarket.json), and hostile blocks, which
// leave the line without an extended quote and never fail it.
TEST(MinuteLine, ExtendedQuoteBlocks) {
  const std::string lines = R"("0930 343.61 306218","1600 347.10 39984395")";
  const struct {
    const char* what;
    std::string pandata;
    TExtendedSession session;
    double last;
    std::string change, pct, time;
  } cases[] = {
      {"after-hours as published",
       R"({"last":"313.22","volume":"41191506","pct":"0.82","netchange":"2.56",)"
       R"("time":"2026-07-08 16:15:28","tag":"after","season":"EST"})",
       TExtendedSession::AfterHours, 313.22, "2.56", "0.82", "2026-07-08 16:15:28"},
      {"a tag of no session", R"({"last":"1","tag":"pre"})", TExtendedSession::None, 0, "", "", ""},
      {"no tag", R"({"last":"1"})", TExtendedSession::None, 0, "", "", ""},
      {"NaN price", R"({"last":"nan","tag":"before"})", TExtendedSession::None, 0, "", "", ""},
      {"zero price", R"({"last":"0.00","tag":"after"})", TExtendedSession::None, 0, "", "", ""},
      {"a number, not text", R"({"last":346.1,"tag":"before"})", TExtendedSession::None, 0, "", "",
       ""},
      {"not an object", R"(["346.10","before"])", TExtendedSession::None, 0, "", "", ""},
      {"hostile change and time",
       R"({"last":"346.10","pct":"<b>9</b>","netchange":"1e999","time":"2026\u0007<x>","tag":"before"})",
       TExtendedSession::PreMarket, 346.10, "--", "--", ""},
  };
  for (const auto& c : cases) {
    const TMinuteLine line = ParseMinuteAnswer(UsAnswer(lines, c.pandata), "usAAPL.OQ");
    ASSERT_TRUE(line.Ok) << c.what << ": " << line.Error;
    EXPECT_EQ(line.Points.size(), 2u) << c.what;
    if (c.session == TExtendedSession::None) {
      EXPECT_FALSE(line.Extended.has_value()) << c.what;
      continue;
    }
    ASSERT_TRUE(line.Extended.has_value()) << c.what;
    EXPECT_EQ(line.Extended->Session, c.session) << c.what;
    EXPECT_DOUBLE_EQ(line.Extended->Last, c.last) << c.what;
    EXPECT_EQ(line.Extended->Change, c.change) << c.what;
    EXPECT_EQ(line.Extended->ChangePct, c.pct) << c.what;
    EXPECT_EQ(line.Extended->Time, c.time) << c.what;
  }
  // An A-share answer's block is not read.
  EXPECT_FALSE(ParseMinuteAnswer(R"({"code":0,"data":{"sh600519":{"data":{"data":["0930 1 1 1"]},)"
                                 R"("pandata":{"last":"2","tag":"before"}}}})",
                                 "sh600519")
                   .Extended.has_value());
}

// The code asked for: the stored code of A-shares and Hong Kong; for US the code field 2 of
// the last Tencent record qualified, never a suffix made up for a ticker.
TEST(MinuteLine, RequestCodesPerMarket) {
  const struct {
    const char* stockNum;
    const char* quoteCode;
    const char* request;
  } cases[] = {
      {"sh600519", "", "sh600519"},
      {"hk00700", "00700", "hk00700"},
      {"usAAPL", "AAPL.OQ", "usAAPL.OQ"},
      {"usBRK.B", "BRK.B.N", "usBRK.B.N"},
      {"usSPY", "SPY.AM", "usSPY.AM"},
      {"usAAPL", "", ""},    // no Tencent quote yet
      {"jj000001", "", ""},  // a fund: one net value a day
      {"usAAPL", "AAPL", ""},
      {"usINX", ".INX", ""},  // an index: no published form
      {"usAAPL", "AAPX.OQ", ""},
      {"usBRK", "BRK.B.N", ""},
      {"usAAPL", "AAPL.O&Q", ""},
      {"usAAPL", "AAPL.oq", ""},
      {"usAAPL", "AAPL.", ""},
      {"usAAPL", "AAPL.OQQQQ", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MinuteRequestCode(c.stockNum, c.quoteCode), c.request)
        << c.stockNum << " " << c.quoteCode;
}

TEST(MinuteLine, RequestAddressesPerMarket) {
  TMinuteLineSource source("http://127.0.0.1:9/");
  EXPECT_EQ(source.RequestUrl("sh600519"),
            "http://127.0.0.1:9/appstock/app/minute/query?code=sh600519");
  EXPECT_EQ(source.RequestUrl("hkHSI"), "http://127.0.0.1:9/appstock/app/minute/query?code=hkHSI");
  EXPECT_EQ(source.RequestUrl("usAAPL.OQ"),
            "http://127.0.0.1:9/appstock/app/UsMinute/query?code=usAAPL.OQ");
  EXPECT_EQ(source.RequestUrl("usBRK.B.N"),
            "http://127.0.0.1:9/appstock/app/UsMinute/query?code=usBRK.B.N");
  for (const char* bare : {"usAAPL", "us.INX", "usAAPL.oq", "us", ""})
    EXPECT_EQ(source.RequestUrl(bare), "") << bare << ": no exchange suffix, never asked";
  // A stored code cannot add a query or a path of its own.
  EXPECT_EQ(source.RequestUrl("sh60&x=/1"),
            "http://127.0.0.1:9/appstock/app/minute/query?code=sh60%26x%3D%2F1");
}

TEST(MinuteLine, FetchReadsTheServiceAndReportsFailures) {
  FakeHttpServer server([](const FakeRequest& r) {
    if (r.Target == "/appstock/app/minute/query?code=sh600519")
      return FakeResponse::Json(Fixture());
    if (r.Target == "/appstock/app/UsMinute/query?code=usAAPL.OQ")
      return FakeResponse::Json(AnswerFixture("us_minute_aapl_premarket.txt"));
    return FakeResponse::Json(R"({"code":-1,"msg":"param error"})");
  });
  TMinuteLineSource source(server.BaseUrl());
  const TMinuteLine line = source.Fetch("sh600519");
  ASSERT_TRUE(line.Ok) << line.Error;
  EXPECT_EQ(line.Points.size(), 8u);
  EXPECT_FALSE(source.Fetch("sz000002").Ok);
  EXPECT_FALSE(source.Fetch("usAAPL").Ok);
  EXPECT_EQ(server.Requests().size(), 2u) << "a US code without its suffix is never asked for";
  const TMinuteLine us = source.Fetch("usAAPL.OQ");
  ASSERT_TRUE(us.Ok) << us.Error;
  EXPECT_EQ(us.Points.size(), 6u);
  EXPECT_TRUE(us.Extended.has_value());

  TMinuteLineSource down("http://127.0.0.1:9");
  const TMinuteLine failed = down.Fetch("sh600519");
  EXPECT_FALSE(failed.Ok);
  EXPECT_FALSE(failed.Error.empty());
}

}  // namespace
