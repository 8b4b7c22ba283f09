#include "rt/RTLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "rt/Clock.h"

namespace fs = std::filesystem;

namespace {

// A clock the writer threads may read while the test moves it on: it returns the times of a
// list in turn and then keeps returning the last one.
class TSequenceClock : public TRTClock {
 public:
  explicit TSequenceClock(std::vector<TLocalTime> times) : FTimes(std::move(times)) {}
  TLocalTime LocalNow() const override {
    std::lock_guard<std::mutex> g(FMutex);
    TLocalTime t = FTimes[FNext];
    if (FNext + 1 < FTimes.size()) ++FNext;
    return t;
  }

 private:
  mutable std::mutex FMutex;
  std::vector<TLocalTime> FTimes;
  mutable size_t FNext = 0;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class RTLogTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quovix_rt_log_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    UseClock({TLocalTime{2024, 3, 20, 9, 5, 7, 0, 3}});
  }
  void TearDown() override {
    TRTClock::SetInstance(nullptr);
    fs::remove_all(dir_);
  }
  // Installs the clock; only while no writer exists.
  void UseClock(std::vector<TLocalTime> times) {
    TRTClock::SetInstance(std::make_shared<TSequenceClock>(std::move(times)));
  }
  fs::path dir_;
};

TEST_F(RTLogTest, RejectsBadArguments) {
  try {
    TRTLog log("", 1);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "FLogPath is null");
  }
  for (uint8_t n : {0, 6, 255}) {
    try {
      TRTLog log(dir_.string(), n);
      FAIL() << int(n);
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "aThreadCount 的范围必须在【1，5】之间");
    }
  }
}

TEST_F(RTLogTest, WritesStampedCrLfLinesIntoTheDaysFileAtTheLatestOnDestruction) {
  fs::path nested = dir_ / "a" / "b";
  {
    TRTLog log(nested.string(), 1);
    EXPECT_TRUE(fs::is_directory(nested));  // created with its parents
#ifdef _WIN32
    EXPECT_EQ(log.LogPath(), nested.string() + "\\");
#else
    EXPECT_EQ(log.LogPath(), nested.string() + "/");
#endif
    log.AddLog("first");
    log.AddLog("第二行 – ünïcode");
  }  // the lines still buffered are written before the threads end
  EXPECT_EQ(ReadFile(nested / "2024-03-20.log"),
            "2024-03-20 09:05:07>> first\r\n2024-03-20 09:05:07>> 第二行 – ünïcode\r\n");
}

TEST_F(RTLogTest, SeveralWritersLoseNothing) {
  {
    TRTLog log(dir_.string(), 5);
    for (int i = 0; i < 2000; ++i) log.AddLog("line " + std::to_string(i));
  }
  std::string text = ReadFile(dir_ / "2024-03-20.log");
  for (int i = 0; i < 2000; i += 199)
    EXPECT_NE(text.find(">> line " + std::to_string(i) + "\r\n"), std::string::npos) << i;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2000);
}

TEST_F(RTLogTest, TheFileIsChosenWhenWritten) {
  // Stamped a second before midnight, written after it: the line lands in the new day's file.
  UseClock({TLocalTime{2024, 3, 20, 23, 59, 59, 0, 3}, TLocalTime{2024, 3, 21, 0, 0, 0, 0, 4}});
  {
    TRTLog log(dir_.string(), 1);
    log.AddLog("late");
  }
  EXPECT_FALSE(fs::exists(dir_ / "2024-03-20.log"));
  EXPECT_EQ(ReadFile(dir_ / "2024-03-21.log"), "2024-03-20 23:59:59>> late\r\n");
}

TEST_F(RTLogTest, RollsOverPast20MiBToTheNextFreeNumber) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "2024-03-20_1.log") << "older";
  const std::string chunk(1024 * 1024, 'x');
  {
    TRTLog log(dir_.string(), 1);
    // 20 lines of 1 MiB and 24 bytes: only the last crosses 20 MiB.
    for (int i = 0; i < 20; ++i) log.AddLog(chunk);
  }
  EXPECT_EQ(ReadFile(dir_ / "2024-03-20_1.log"), "older");
  ASSERT_TRUE(fs::exists(dir_ / "2024-03-20_2.log"));
  EXPECT_GT(fs::file_size(dir_ / "2024-03-20_2.log"), 20971520u);
  EXPECT_FALSE(fs::exists(dir_ / "2024-03-20.log"));
  {
    TRTLog log(dir_.string(), 1);
    log.AddLog("fresh");
  }
  EXPECT_EQ(ReadFile(dir_ / "2024-03-20.log"), "2024-03-20 09:05:07>> fresh\r\n");
}

}  // namespace
