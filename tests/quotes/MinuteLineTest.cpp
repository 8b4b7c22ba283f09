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

TEST(MinuteLine, RequestAddressesPerMarket) {
  TMinuteLineSource source("http://127.0.0.1:9/");
  EXPECT_EQ(source.RequestUrl("sh600519"),
            "http://127.0.0.1:9/appstock/app/minute/query?code=sh600519");
  EXPECT_EQ(source.RequestUrl("hkHSI"), "http://127.0.0.1:9/appstock/app/minute/query?code=hkHSI");
  EXPECT_EQ(source.RequestUrl("usAAPL"), "") << "the US form is not asked for";
  // A stored code cannot add a query or a path of its own.
  EXPECT_EQ(source.RequestUrl("sh60&x=/1"),
            "http://127.0.0.1:9/appstock/app/minute/query?code=sh60%26x%3D%2F1");
}

TEST(MinuteLine, FetchReadsTheServiceAndReportsFailures) {
  FakeHttpServer server([](const FakeRequest& r) {
    if (r.Target == "/appstock/app/minute/query?code=sh600519")
      return FakeResponse::Json(Fixture());
    return FakeResponse::Json(R"({"code":-1,"msg":"param error"})");
  });
  TMinuteLineSource source(server.BaseUrl());
  const TMinuteLine line = source.Fetch("sh600519");
  ASSERT_TRUE(line.Ok) << line.Error;
  EXPECT_EQ(line.Points.size(), 8u);
  EXPECT_FALSE(source.Fetch("sz000002").Ok);
  EXPECT_FALSE(source.Fetch("usAAPL").Ok);
  EXPECT_EQ(server.Requests().size(), 2u) << "a US code is never asked for";

  TMinuteLineSource down("http://127.0.0.1:9");
  const TMinuteLine failed = down.Fetch("sh600519");
  EXPECT_FALSE(failed.Ok);
  EXPECT_FALSE(failed.Error.empty());
}

}  // namespace
