// The daily K-line page of the chart without Qt (model/KLineChart.h): the candles' scale, the
// moving averages, the cost level under the money mask, and the K-lines kept for the market's
// day.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/KLineChart.h"
#include "model/MinuteFetchRunner.h"
#include "tests/model/PostQueue.h"

namespace {

// Days 1..n closing at 10, 11, 12, ... (open one below, high one above the close, low one
// below the open), volume 100 * day.
TKLine Rising(int n) {
  TKLine k;
  k.Ok = true;
  for (int d = 1; d <= n; ++d) {
    const double close = 9 + d;
    char date[16];
    std::snprintf(date, sizeof date, "2025-%02d-%02d", 1 + (d - 1) / 28, 1 + (d - 1) % 28);
    k.Bars.push_back({date, close - 1, close, close + 1, close - 2, 100.0 * d});
  }
  return k;
}

TEST(KLineChart, CandlesSpanTheLowsAndHighs) {
  const TKLineChart chart = BuildKLineChart(Rising(4), std::nullopt, false);
  ASSERT_FALSE(chart.Empty);
  ASSERT_EQ(chart.Candles.size(), 4u);
  EXPECT_DOUBLE_EQ(chart.ScaleBottom, 8);  // the first day's low
  EXPECT_DOUBLE_EQ(chart.ScaleTop, 14);    // the last day's high
  EXPECT_DOUBLE_EQ(chart.Candles[0].LowY, 0);
  EXPECT_DOUBLE_EQ(chart.Candles[3].HighY, 1);
  EXPECT_DOUBLE_EQ(chart.Candles[0].X, 0.125);
  EXPECT_DOUBLE_EQ(chart.Candles[3].X, 0.875);
  EXPECT_EQ(chart.Candles[0].Direction, 1);
  EXPECT_DOUBLE_EQ(chart.Candles[3].VolumeH, 1);
  EXPECT_DOUBLE_EQ(chart.Candles[0].VolumeH, 0.25);
  EXPECT_EQ(chart.FirstDate, "2025-01-01");
  EXPECT_EQ(chart.LastDate, "2025-01-04");
  EXPECT_TRUE(BuildKLineChart(TKLine{}, 10.0, false).Empty);
  // A flat range sits in the middle.
  TKLine flat;
  flat.Ok = true;
  flat.Bars = {{"2025-01-02", 5, 5, 5, 5, 0}};
  const TKLineChart f = BuildKLineChart(flat, std::nullopt, false);
  EXPECT_DOUBLE_EQ(f.Candles[0].HighY, 0.5);
  EXPECT_EQ(f.Candles[0].Direction, 0);
  EXPECT_DOUBLE_EQ(f.Candles[0].VolumeH, 0);
}

// The averages start on their Days-th day, are reckoned over every bar of the answer, and the
// chart shows the last KLineDays days.
TEST(KLineChart, MovingAveragesOfTheClose) {
  const TKLineChart chart = BuildKLineChart(Rising(KLineDays + 10), std::nullopt, false);
  ASSERT_EQ(chart.Candles.size(), static_cast<size_t>(KLineDays));
  EXPECT_EQ(chart.FirstDate, Rising(KLineDays + 10).Bars[10].Date);
  // The first day shown is the 11th: MA5 and MA10 have a point on every day shown, MA20 from
  // the 20th day on.
  EXPECT_EQ(chart.Averages[0].Points.size(), static_cast<size_t>(KLineDays));
  EXPECT_EQ(chart.Averages[1].Points.size(), static_cast<size_t>(KLineDays));
  EXPECT_EQ(chart.Averages[2].Points.size(), static_cast<size_t>(KLineDays - 9));
  EXPECT_DOUBLE_EQ(chart.Averages[0].Points.front().Price, 18);  // days 7..11: 16..20
  const TKLineChart few = BuildKLineChart(Rising(25), std::nullopt, false);
  EXPECT_EQ(few.Averages[0].Points.size(), 21u);
  EXPECT_EQ(few.Averages[1].Points.size(), 16u);
  EXPECT_EQ(few.Averages[2].Points.size(), 6u);
  EXPECT_DOUBLE_EQ(few.Averages[0].Points.front().Price, 12);  // days 1..5: 10..14
  EXPECT_DOUBLE_EQ(few.Averages[0].Points.front().X, few.Candles[4].X);
  EXPECT_DOUBLE_EQ(few.Averages[2].Points.back().Price, 24.5);  // days 6..25: 15..34
}

// The cost joins the scale unless the money is hidden, when it is not there at all.
TEST(KLineChart, CostLevelFollowsTheMoneyMask) {
  const TKLineChart shown = BuildKLineChart(Rising(4), 20.0, false);
  ASSERT_TRUE(shown.Cost.has_value());
  EXPECT_DOUBLE_EQ(shown.ScaleTop, 20);
  EXPECT_DOUBLE_EQ(shown.CostY, 1);
  EXPECT_DOUBLE_EQ(shown.Candles[3].HighY, 0.5);  // 14 between 8 and 20
  const TKLineChart hidden = BuildKLineChart(Rising(4), 20.0, true);
  EXPECT_FALSE(hidden.Cost.has_value());
  EXPECT_DOUBLE_EQ(hidden.ScaleTop, 14);
  EXPECT_FALSE(BuildKLineChart(Rising(4), 0.0, false).Cost.has_value()) << "no cost given";
  EXPECT_EQ(CostPrice(123400), 12.34);
  EXPECT_FALSE(CostPrice(std::nullopt).has_value());
}

// Kept for the day of the code's market, failures for a minute.
TEST(KLineChart, CacheKeepsTheLinesOfTheMarketsDay) {
  std::string day = "2026-01-13";
  TKLineCache cache([&day](const std::string&) { return day; });
  cache.Put("sh600519", Rising(3), 1000);
  cache.Put("hk00700", TKLine{}, 1000);
  EXPECT_NE(cache.Find("sh600519", 1000 + 3'600'000), nullptr) << "all day long";
  EXPECT_NE(cache.Find("hk00700", 1000 + TKLineCache::FailureAgeMs - 1), nullptr);
  EXPECT_EQ(cache.Find("hk00700", 1000 + TKLineCache::FailureAgeMs), nullptr);
  day = "2026-01-14";
  EXPECT_EQ(cache.Find("sh600519", 2000), nullptr) << "the next day asks again";
  cache.Prune(2000);
  EXPECT_EQ(cache.Size(), 0u);
}

// Through the runner: one fetch per code within the day.
TEST(KLineChart, RunnerFetchesEachCodeOncePerDay) {
  TPostQueue posted;  // the worker posts while the test reads: a locked queue
  std::vector<std::string> fetched;
  TKLineFetchRunner runner(
      [&fetched](const std::string& code) {
        fetched.push_back(code);
        return Rising(3);
      },
      [&posted](std::function<void()> task) { posted.Post(std::move(task)); },
      TKLineCache([](const std::string&) { return std::string("2026-01-13"); }), "K-line");
  int shown = 0;
  for (int i = 0; i < 3; ++i) {
    runner.Request("sh600519", [&shown](const TKLine& k) { shown += k.Ok ? 1 : 0; });
    while (runner.Busy()) posted.RunNext();
  }
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(runner.Fetches(), 1u);
}

}  // namespace
