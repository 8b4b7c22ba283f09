// Hours of hovering the quote window's rows, compressed: the chart's fetch runner and the real
// minute-line source (libcurl's document loader) against a fake minute-line service on
// 127.0.0.1 that answers some codes well and others with an error or with no JSON at all.
// Every hover is answered (at once from the kept line, or after its fetch), each code reaches
// the service at most once a minute, a US ticker without its exchange suffix never, and the kept
// lines never outgrow the codes hovered; under AddressSanitizer and LeakSanitizer the run also
// shows no leak.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "model/MinuteChart.h"
#include "model/MinuteFetchRunner.h"
#include "quotes/MinuteLine.h"
#include "rt/Clock.h"
#include "tests/model/PostQueue.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestClock.h"

namespace {

constexpr int kMinutes = 120;
constexpr int kHoversPerMinute = 20;

std::string MinuteAnswer(const std::string& code) {
  return R"({"code":0,"data":{")" + code +
         R"(":{"data":{"data":["0930 10.00 1 1","1130 10.50 2 2","1300 10.40 3 3","1500 9.90 4 4"],)"
         R"("date":"20241220"},"qt":{")" +
         code + R"(":["1","x","0","9.90","10.00"]}}}})";
}

TEST(HoverSoak, EachCodeAtMostOnceAMinuteOverHoursOfHovering) {
  auto clock = std::make_shared<TManualClock>();
  clock->Ticks = 0xFFFFFFFFu - 5 * 60000;  // the tick count wraps early in the run
  TClockOverride clockGuard(clock);

  std::mutex lock;
  std::vector<std::string> requested;
  FakeHttpServer server([&](const FakeRequest& r) {
    const std::string code = r.Query().substr(std::string("code=").size());
    {
      std::lock_guard<std::mutex> guard(lock);
      requested.push_back(code);
    }
    if (code == "sz000002") return FakeResponse::Json(R"({"code":-1,"msg":"param error"})");
    if (code == "hkHSI") return FakeResponse::Text("<html>busy</html>", "text/html");
    return FakeResponse::Json(MinuteAnswer(code));
  });
  TMinuteLineSource source(server.BaseUrl());
  TPostQueue queue;
  std::map<std::string, std::vector<uint32_t>> fetchTicks;  // written on the worker
  TMinuteFetchRunner runner(
      [&](const std::string& code) {
        // The test thread waits for the runner while it fetches: the clock stands still.
        fetchTicks[code].push_back(clock->Ticks);
        return source.Fetch(code);
      },
      [&](std::function<void()> task) { queue.Post(std::move(task)); });

  const std::vector<std::string> codes = {"sh600519", "sz000001", "hk00700",
                                          "hkHSI",    "sz000002", "usAAPL"};
  std::mt19937 rng(20241220);
  int answered = 0, asked = 0;
  for (int minute = 0; minute < kMinutes; ++minute) {
    for (int h = 0; h < kHoversPerMinute; ++h) {
      const std::string& code = codes[rng() % codes.size()];
      const bool leaveAtOnce = rng() % 6 == 0;  // the pointer moves on before the line comes
      bool shown = false;
      ++asked;
      runner.Request(code, [&, code](const TMinuteLine& line) {
        shown = true;
        EXPECT_EQ(line.Ok, code == "sh600519" || code == "sz000001" || code == "hk00700")
            << code << ": " << line.Error;
      });
      if (leaveAtOnce) runner.Cancel();
      while (runner.Busy()) queue.RunNext();
      if (shown) ++answered;
      if (!leaveAtOnce) {
        ASSERT_TRUE(shown) << code << " in minute " << minute;
      }
      ASSERT_LE(runner.Fetches(), static_cast<size_t>(asked));
      ASSERT_LE(runner.KeptLines(), codes.size()) << "the kept lines grow";
      clock->Ticks += 60000 / kHoversPerMinute;
    }
  }
  EXPECT_GE(answered, asked * 3 / 4);

  std::lock_guard<std::mutex> guard(lock);
  size_t fetches = 0;
  for (const auto& [code, ticks] : fetchTicks) {
    fetches += ticks.size();
    for (size_t i = 1; i < ticks.size(); ++i)
      ASSERT_GE(ticks[i] - ticks[i - 1], TMinuteLineCache::MaxAgeMs)
          << code << " fetched twice within a minute";
    // Hovered every few seconds: fetched again about once a minute, never less often.
    EXPECT_GE(ticks.size(), static_cast<size_t>(kMinutes / 2)) << code;
  }
  EXPECT_EQ(runner.Fetches(), fetches);
  EXPECT_EQ(requested.size(), fetches - fetchTicks["usAAPL"].size())
      << "every fetch but the US code's is one request";
  for (const std::string& code : requested) EXPECT_NE(code, "usAAPL");
}

}  // namespace
