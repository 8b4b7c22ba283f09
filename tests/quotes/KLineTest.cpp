// The daily K-line answer of Tencent's K-line service (quotes/KLine.h): the published sample,
// the answers that are no K-line, hostile rows, and a fetch from a fake service on 127.0.0.1.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "quotes/KLine.h"
#include "quotes/MinuteLine.h"
#include "tests/support/FakeHttpServer.h"

namespace {

// The fixture's text after its header of "#" lines.
std::string Sample() {
  std::ifstream in(QUOVIX_QUOTES_FIXTURES "/kline_aapl_day.txt");
  std::string line, text;
  while (std::getline(in, line))
    if (line.empty() || line[0] != '#') text += line + "\n";
  return text;
}

std::string Answer(const std::string& rows, const std::string& key = "qfqday") {
  return R"({"code":0,"data":{"sh600519":{")" + key + R"(":[)" + rows + "]}}}";
}

TEST(KLine, PublishedSampleGivesEveryDay) {
  const TKLine k = ParseKLineAnswer(Sample(), "usAAPL.OQ");
  ASSERT_TRUE(k.Ok) << k.Error;
  ASSERT_EQ(k.Bars.size(), 6u);
  const TDayBar& first = k.Bars.front();
  EXPECT_EQ(first.Date, "2025-03-27");
  // [date, open, close, high, low, volume]: the close before the high.
  EXPECT_DOUBLE_EQ(first.Open, 220.24);
  EXPECT_DOUBLE_EQ(first.Close, 222.69);
  EXPECT_DOUBLE_EQ(first.High, 223.82);
  EXPECT_DOUBLE_EQ(first.Low, 219.42);
  EXPECT_DOUBLE_EQ(first.Volume, 37094774);
  EXPECT_EQ(k.Bars[3].Date, "2025-05-12") << "the dividend day's seventh element is not read";
  EXPECT_DOUBLE_EQ(k.Bars[3].Close, 209.97);
  EXPECT_FALSE(ParseKLineAnswer(Sample(), "usAAPL").Ok) << "another code";
  // The plain "day" rows are read as well.
  const TKLine day = ParseKLineAnswer(Answer(R"(["2026-07-08","311.91","313.39","314.82",)"
                                             R"("307.05","41191506"])",
                                             "day"),
                                      "sh600519");
  ASSERT_TRUE(day.Ok) << day.Error;
  EXPECT_DOUBLE_EQ(day.Bars[0].Close, 313.39);
}

TEST(KLine, AnswersWithoutBarsFail) {
  std::string tooMany;
  for (size_t i = 0; i <= MaxKLineBars; ++i)
    tooMany += (i ? "," : "") + std::string(R"(["2025-01-01","1","1","1","1","1"])");
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"truncated", Sample().substr(0, 150)},
      {"nested past the depth limit", std::string(100, '[') + std::string(100, ']')},
      {"oversized", Answer(std::string(MaxMinuteAnswerBytes, ' '))},
      {"error code", R"({"code":1,"msg":"param error"})"},
      {"no entry", R"({"code":0,"data":{}})"},
      {"rows not an array", Answer("").replace(Answer("").find('['), 2, "\"x\"")},
      {"more rows than asked for", Answer(tooMany)},
      {"no row well-formed",
       Answer(R"(["2025-01-01","nan","1","1","1","1"],["2025-01-02","1","1","1"],)"
              R"(["2025/01/03","1","1","1","1","1"],[20250104,"1","1","1","1","1"],)"
              R"(["2025-01-05",1,1,1,1,1],["2025-01-06","-1","1","1","1","1"],)"
              R"(["2025-01-07","1","1","1","1","-5"],["2025-01-08","1e999","1","1e999","1","1"],)"
              R"("2025-01-09",null,{})")},
  };
  for (const auto& c : cases) {
    const TKLine k = ParseKLineAnswer(c.text, "sh600519");
    EXPECT_FALSE(k.Ok) << c.what;
    EXPECT_FALSE(k.Error.empty()) << c.what;
    EXPECT_TRUE(k.Bars.empty()) << c.what;
  }
}

// Rows out of order or repeated, and rows whose high and low do not hold the open and the
// close, are skipped; the others stay in the answer's order.
TEST(KLine, HostileRowsAreSkipped) {
  const TKLine k = ParseKLineAnswer(
      Answer(R"(["2025-01-02","10","11","12","9","100"],)"
             R"(["2025-01-01","10","11","12","9","100"],)"    // before the last one kept
             R"(["2025-01-02","10","11","12","9","100"],)"    // the same day again
             R"(["2025-01-03","10","11","10.5","9","100"],)"  // high below the close
             R"(["2025-01-06","10","9","11","9.5","100"],)"   // low above the close
             R"(["2025-01-07","10","9","11","8","0.00"])"),
      "sh600519");
  ASSERT_TRUE(k.Ok) << k.Error;
  ASSERT_EQ(k.Bars.size(), 2u);
  EXPECT_EQ(k.Bars[0].Date, "2025-01-02");
  EXPECT_EQ(k.Bars[1].Date, "2025-01-07");
  EXPECT_DOUBLE_EQ(k.Bars[1].Volume, 0);
}

TEST(KLine, RequestAddressAndFetch) {
  FakeHttpServer server([](const FakeRequest& r) {
    if (r.Target == "/appstock/app/fqkline/get?param=usAAPL.OQ,day,,,120,qfq")
      return FakeResponse::Json(Sample());
    return FakeResponse::Json(R"({"code":1,"msg":"param error"})");
  });
  TMinuteLineSource source(server.BaseUrl());
  EXPECT_EQ(source.KLineUrl("sh600519"),
            server.BaseUrl() + "/appstock/app/fqkline/get?param=sh600519,day,,,120,qfq");
  // A code cannot add a parameter or a path of its own, and a bare US ticker is not asked.
  EXPECT_EQ(source.KLineUrl("sh60&x=/1"),
            server.BaseUrl() + "/appstock/app/fqkline/get?param=sh60%26x%3D%2F1,day,,,120,qfq");
  EXPECT_EQ(source.KLineUrl("usAAPL"), "");
  const TKLine k = source.FetchKLine("usAAPL.OQ");
  ASSERT_TRUE(k.Ok) << k.Error;
  EXPECT_EQ(k.Bars.size(), 6u);
  EXPECT_FALSE(source.FetchKLine("usAAPL").Ok);
  EXPECT_FALSE(source.FetchKLine("hk00700").Ok);
  EXPECT_EQ(server.Requests().size(), 2u);
}

}  // namespace
