// The chart on hover without Qt (model/MinuteChart.h, model/MinuteFetchRunner.h): the session axis
// with the lunch break left out, the scale between low, high and previous close, the row a
// window line shows, the minute cache and the runner that fetches each code at most once a
// minute.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "model/MinuteChart.h"
#include "model/MinuteFetchRunner.h"
#include "model/QuoteView.h"
#include "quotes/StockInfo.h"
#include "tests/model/PostQueue.h"
#include "tests/support/TestClock.h"

namespace {

TMinuteLine Line(std::vector<TMinutePoint> points, std::optional<double> prevClose) {
  TMinuteLine line;
  line.Ok = true;
  line.Date = "20241220";
  line.PrevClose = prevClose;
  line.Points = std::move(points);
  return line;
}

// Where each market's times fall on its axis: the lunch break's two ends share one place,
// times outside the sessions fall on the nearest edge.
TEST(MinuteChartAxis, SessionMinutesPerMarket) {
  const struct {
    TMarket market;
    int hm;
    int minute;
  } cases[] = {
      {TMarket::AShare, 925, 0},      {TMarket::AShare, 930, 0},
      {TMarket::AShare, 1000, 30},    {TMarket::AShare, 1130, 120},
      {TMarket::AShare, 1215, 120},   {TMarket::AShare, 1300, 120},
      {TMarket::AShare, 1301, 121},   {TMarket::AShare, 1500, 240},
      {TMarket::AShare, 1505, 240},   {TMarket::HongKong, 930, 0},
      {TMarket::HongKong, 1200, 150}, {TMarket::HongKong, 1300, 150},
      {TMarket::HongKong, 1600, 330}, {TMarket::HongKong, 1608, 330},
      {TMarket::US, 930, 0},          {TMarket::US, 1200, 150},
      {TMarket::US, 1600, 390},       {TMarket::US, 1700, 390},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SessionMinuteOf(ChartHours(c.market), c.hm), c.minute)
        << MarketName(c.market) << " " << c.hm;
  EXPECT_EQ(SessionMinutes(ChartHours(TMarket::AShare)), 240);
  EXPECT_EQ(SessionMinutes(ChartHours(TMarket::HongKong)), 330);
  EXPECT_EQ(SessionMinutes(ChartHours(TMarket::US)), 390);

  const TMinuteChart a = BuildMinuteChart({}, TMarket::AShare);
  ASSERT_EQ(a.Ticks.size(), 3u);
  EXPECT_EQ(a.Ticks[1].Text, "11:30/13:00");
  EXPECT_DOUBLE_EQ(a.Ticks[1].X, 0.5);
  const TMinuteChart hk = BuildMinuteChart({}, TMarket::HongKong);
  EXPECT_EQ(hk.Ticks[1].Text, "12:00/13:00");
  EXPECT_DOUBLE_EQ(hk.Ticks[1].X, 150.0 / 330);
  EXPECT_EQ(BuildMinuteChart({}, TMarket::US).Ticks.size(), 2u) << "no break in New York";
}

// The scale spans low, high and previous close; the high and the low are the first points at
// them; a flat day sits in the middle.
TEST(MinuteChartScale, PointsBetweenLowHighAndPreviousClose) {
  const struct {
    const char* what;
    TMinuteLine line;
    std::vector<double> xs, ys;
    size_t high, low;
    double prevY;
  } cases[] = {
      {"previous close inside the day's range",
       Line({{930, 10}, {1130, 12}, {1300, 12}, {1500, 8}}, 11.0),
       {0, 0.5, 0.5, 1},
       {0.5, 1, 1, 0},
       1,
       3,
       0.75},
      {"previous close above the day",
       Line({{930, 10}, {1000, 11}}, 12.0),
       {0, 30.0 / 240},
       {0, 0.5},
       1,
       0,
       1},
      {"no previous close",
       Line({{930, 10}, {1000, 11}}, std::nullopt),
       {0, 30.0 / 240},
       {0, 1},
       1,
       0,
       0},
      {"flat day at the previous close",
       Line({{930, 10}, {931, 10}}, 10.0),
       {0, 1.0 / 240},
       {0.5, 0.5},
       0,
       0,
       0.5},
  };
  for (const auto& c : cases) {
    const TMinuteChart chart = BuildMinuteChart(c.line, TMarket::AShare);
    ASSERT_FALSE(chart.Empty) << c.what;
    ASSERT_EQ(chart.Points.size(), c.xs.size()) << c.what;
    for (size_t i = 0; i < c.xs.size(); ++i) {
      EXPECT_DOUBLE_EQ(chart.Points[i].X, c.xs[i]) << c.what << " point " << i;
      EXPECT_DOUBLE_EQ(chart.Points[i].Y, c.ys[i]) << c.what << " point " << i;
    }
    EXPECT_EQ(chart.HighIndex, c.high) << c.what;
    EXPECT_EQ(chart.LowIndex, c.low) << c.what;
    EXPECT_DOUBLE_EQ(chart.PrevCloseY, c.prevY) << c.what;
  }
  EXPECT_EQ(BuildMinuteChart(Line({{930, 10}}, 9.0), TMarket::AShare).Date, "2024-12-20");
  TMinuteLine failed;
  failed.Error = "no answer";
  EXPECT_TRUE(BuildMinuteChart(failed, TMarket::AShare).Empty);
}

TEST(MinuteChartScale, ColoursFollowTheWindowsChoice) {
  EXPECT_EQ(ChartColorFor(UpDown_RedUp, 11, 10.0), kUpDownRed);
  EXPECT_EQ(ChartColorFor(UpDown_RedUp, 9, 10.0), kUpDownGreen);
  EXPECT_EQ(ChartColorFor(UpDown_GreenUp, 11, 10.0), kUpDownGreen);
  EXPECT_EQ(ChartColorFor(UpDown_None, 11, 10.0), 0u);
  EXPECT_EQ(ChartColorFor(UpDown_RedUp, 10, 10.0), 0u);
  EXPECT_EQ(ChartColorFor(UpDown_RedUp, 11, std::nullopt), 0u);
}

TEST(MinuteLineCacheTest, KeepsEachLineAMinuteAcrossTheTickWrap) {
  TMinuteLineCache cache;
  const uint32_t start = 0xFFFFFFFFu - 1000;  // the tick count wraps within the minute
  cache.Put("sh600519", Line({{930, 10}}, 9.0), start);
  EXPECT_NE(cache.Find("sh600519", start), nullptr);
  EXPECT_NE(cache.Find("sh600519", start + TMinuteLineCache::MaxAgeMs - 1), nullptr);
  EXPECT_EQ(cache.Find("sh600519", start + TMinuteLineCache::MaxAgeMs), nullptr);
  EXPECT_EQ(cache.Find("hk00700", start), nullptr);
  cache.Put("hk00700", Line({{930, 10}}, 9.0), start + 30000);
  cache.Prune(start + TMinuteLineCache::MaxAgeMs);
  EXPECT_EQ(cache.Size(), 1u) << "the old line is dropped, the younger kept";
}

class MinuteFetchRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override { TRTClock::SetInstance(Clock); }
  void TearDown() override { TRTClock::SetInstance(nullptr); }

  std::shared_ptr<TManualClock> Clock = std::make_shared<TManualClock>();
  TPostQueue Queue;
  std::atomic<int> Fetched{0};
  TMinuteFetchRunner Runner{[this](const std::string& code) {
                              ++Fetched;
                              if (code == "sh688001") throw std::runtime_error("bad answer");
                              return code == "sz000002" ? TMinuteLine{} : Line({{930, 10}}, 9.0);
                            },
                            [this](std::function<void()> task) { Queue.Post(std::move(task)); }};
  std::vector<std::string> Shown;
  TMinuteFetchRunner::TReady Show(const std::string& code) {
    return [this, code](const TMinuteLine& line) { Shown.push_back(code + (line.Ok ? "" : "!")); };
  }
};

// One fetch per code per minute: hovering the same row again within the minute shows the kept
// line at once (a failure too), after it the code is fetched again.
TEST_F(MinuteFetchRunnerTest, OneFetchPerCodePerMinute) {
  Runner.Request("sh600519", Show("sh600519"));
  Queue.RunNext();
  EXPECT_EQ(Shown, std::vector<std::string>{"sh600519"});
  Clock->Ticks += 59000;
  Runner.Request("sh600519", Show("sh600519"));
  Runner.Request("sz000002", Show("sz000002"));
  Queue.RunNext();
  Runner.Request("sz000002", Show("sz000002"));
  EXPECT_EQ(Shown, (std::vector<std::string>{"sh600519", "sh600519", "sz000002!", "sz000002!"}));
  EXPECT_EQ(Runner.Fetches(), 2u);
  Clock->Ticks += 1000;
  Runner.Request("sh600519", Show("sh600519"));
  Queue.RunNext();
  EXPECT_EQ(Runner.Fetches(), 3u);
  EXPECT_EQ(Fetched, 3);
}

// Another row asked for while a fetch runs waits for it and then is fetched; a cancelled
// question shows nothing, but its line is kept.
TEST_F(MinuteFetchRunnerTest, LastQuestionWinsAndCancelShowsNothing) {
  Runner.Request("sh600519", Show("sh600519"));
  Runner.Request("hk00700", Show("hk00700"));
  EXPECT_EQ(Runner.Fetches(), 1u) << "one fetch at a time";
  Queue.RunNext();  // sh600519 arrives: kept, not shown; hk00700 starts
  EXPECT_TRUE(Shown.empty());
  EXPECT_EQ(Runner.Fetches(), 2u);
  Runner.Cancel();
  Queue.RunNext();
  EXPECT_TRUE(Shown.empty());
  Runner.Request("sh600519", Show("sh600519"));
  Runner.Request("hk00700", Show("hk00700"));
  EXPECT_EQ(Shown, (std::vector<std::string>{"sh600519", "hk00700"}));
  EXPECT_EQ(Runner.Fetches(), 2u);
}

// A fetch that raises is logged and ends the fetch (before, it ended the program): the row
// asked for meanwhile is fetched, and the failed code is fetched again when asked again.
TEST_F(MinuteFetchRunnerTest, AFetchThatRaisesIsLoggedAndTheNextQuestionIsServed) {
  testing::internal::CaptureStderr();
  Runner.Request("sh688001", Show("sh688001"));
  Runner.Request("sh600519", Show("sh600519"));
  Queue.RunNext();  // the failure: sh600519 starts
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "quovix: the minute line fetch failed: bad answer\n");
  EXPECT_TRUE(Runner.Busy());
  Queue.RunNext();
  EXPECT_EQ(Shown, std::vector<std::string>{"sh600519"});
  EXPECT_FALSE(Runner.Busy());
  testing::internal::CaptureStderr();
  Runner.Request("sh688001", Show("sh688001"));
  Queue.RunNext();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Runner.Fetches(), 3u);
  EXPECT_FALSE(Runner.Busy());
  EXPECT_EQ(Shown, std::vector<std::string>{"sh600519"});
}

// A runner destroyed with a fetch under way drops its line.
TEST(MinuteFetchRunnerEnd, DestroyedMidFetch) {
  TPostQueue queue;
  bool shown = false;
  std::atomic<bool> started{false};
  {
    TMinuteFetchRunner runner(
        [&](const std::string&) {
          started = true;
          return Line({{930, 10}}, 9.0);
        },
        [&](std::function<void()> task) { queue.Post(std::move(task)); });
    runner.Request("sh600519", [&](const TMinuteLine&) { shown = true; });
    while (!started) std::this_thread::yield();
  }
  queue.RunNext();
  EXPECT_FALSE(shown);
}

}  // namespace
