#include "rt/RTLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "rt/Clock.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// 2024-03-20 09:05:07.042 UTC, always.
class TFixedClock : public TRTClock {
 public:
  int64_t UnixMs() const override { return 1710925507042; }
};
constexpr char kStamp[] = "2024-03-20T09:05:07.042Z ";

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

class RTLogTest : public testing::Test {
 protected:
  void SetUp() override { TRTClock::SetInstance(std::make_shared<TFixedClock>()); }
  void TearDown() override { TRTClock::SetInstance(nullptr); }
  TTempDir temp_{"quovix-rt-log"};
  fs::path dir_ = temp_.Path();
};

TEST_F(RTLogTest, WritesStampedLinesAtOnceIntoANewFolder) {
  const fs::path file = dir_ / "a" / "quovix.log";
  TRTLog log(file.string());
  log.AddLog("first");
  log.AddLog("第二行\r\nstill the second");
  // Written before the writer is gone: a process ending with std::_Exit keeps every line.
  EXPECT_EQ(ReadFile(file),
            std::string(kStamp) + "first\n" + kStamp + "第二行  still the second\n");
#ifndef _WIN32  // Windows keeps it private by its folder (the user's own %APPDATA%), not by bits
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
#endif
}

TEST_F(RTLogTest, SetsTheFullFileAsideAtTheCapKeepingOneOlderFile) {
  fs::create_directories(dir_);
  const fs::path file = dir_ / "quovix.log";
  std::ofstream(file.string() + ".1") << "the oldest";
  const std::string line(75, 'x');  // 100 bytes with its stamp and line feed
  {
    TRTLog log(file.string(), 250);
    for (int i = 0; i < 5; ++i) log.AddLog(line);  // 2 lines, 2 lines, 1 line
  }
  EXPECT_EQ(Lines(ReadFile(file)).size(), 1u);
  EXPECT_EQ(Lines(ReadFile(file.string() + ".1")).size(), 2u);  // "the oldest" replaced
  EXPECT_FALSE(fs::exists(file.string() + ".2"));
  // A start after a run finds the file's size and keeps to the cap.
  {
    TRTLog log(file.string(), 250);
    log.AddLog(line);
    log.AddLog(line);
  }
  EXPECT_EQ(Lines(ReadFile(file)).size(), 1u);
  EXPECT_EQ(Lines(ReadFile(file.string() + ".1")).size(), 2u);
}

TEST_F(RTLogTest, CutsAnOverlongLine) {
  const fs::path file = dir_ / "quovix.log";
  TRTLog log(file.string());
  log.AddLog(std::string(kLogLineMaxBytes + 100, 'y'));
  const std::string text = ReadFile(file);
  EXPECT_EQ(text.size(), sizeof kStamp - 1 + kLogLineMaxBytes + std::string(" [cut]\n").size());
}

TEST_F(RTLogTest, ConcurrentWritersWriteWholeLinesAcrossSetAsides) {
  const fs::path file = dir_ / "quovix.log";
  constexpr int kThreads = 8, kLines = 400;
  {
    TRTLog log(file.string(), 64 * 1024);
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
      writers.emplace_back([&log, t] {
        for (int i = 0; i < kLines; ++i)
          log.AddLog("writer " + std::to_string(t) + " line " + std::to_string(i) + " end");
      });
    for (auto& w : writers) w.join();
  }
  const std::vector<std::string> newer = Lines(ReadFile(file));
  const std::vector<std::string> older = Lines(ReadFile(file.string() + ".1"));
  ASSERT_FALSE(older.empty()) << "the cap was reached";
  for (const auto* part : {&older, &newer})
    for (const std::string& l : *part) {
      ASSERT_EQ(l.rfind(kStamp, 0), 0u) << l;
      ASSERT_EQ(l.substr(l.size() - 4), " end") << l;
      ASSERT_EQ(std::count(l.begin(), l.end(), 'Z'), 1) << l;
    }
  // Only whole files are dropped, the oldest first: what is kept of each writer is the
  // unbroken run of its last lines.
  std::vector<std::vector<int>> kept(kThreads);
  for (const auto* part : {&older, &newer})
    for (const std::string& l : *part) {
      int t = -1, i = -1;
      ASSERT_EQ(std::sscanf(l.c_str() + sizeof kStamp - 1, "writer %d line %d", &t, &i), 2) << l;
      kept.at(t).push_back(i);
    }
  for (int t = 0; t < kThreads; ++t) {
    if (kept[t].empty()) continue;
    EXPECT_EQ(kept[t].back(), kLines - 1) << t;
    for (size_t k = 1; k < kept[t].size(); ++k) ASSERT_EQ(kept[t][k], kept[t][k - 1] + 1) << t;
  }
}

TEST_F(RTLogTest, AnUnwritableFolderIsReportedOnceAndNeverRaises) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "plain") << "a file where the folder should be";
  TRTLog log((dir_ / "plain" / "quovix.log").string());
  std::vector<std::string> reports;
  log.SetReport([&](const std::string& line) { reports.push_back(line); });
  for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(log.AddLog("lost"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("quovix.log cannot be opened"), std::string::npos) << reports[0];
}

// Standard error goes into a file for the test, so that what the tee forwards can be read.
class RTStderrTeeTest : public RTLogTest {
 protected:
  void SetUp() override {
    RTLogTest::SetUp();
    fs::create_directories(dir_);
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    FILE* f = std::fopen((dir_ / "stderr.txt").string().c_str(), "wb");
    dup2(fileno(f), STDERR_FILENO);
    std::fclose(f);
  }
  void TearDown() override {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    RTLogTest::TearDown();
  }
  int saved_ = -1;
};

TEST_F(RTStderrTeeTest, EveryLineReachesBothTheFormerStandardErrorAndTheLog) {
  const fs::path file = dir_ / "quovix.log";
  TRTLog log(file.string());
  {
    TRTStderrTee tee(log);
    std::string why;
    ASSERT_TRUE(tee.Start(why)) << why;
    std::fprintf(stderr, "quovix: one\n");
    // Written by another thread, in pieces and without a last line feed.
    std::thread([] {
      std::fputs("quovix: two ", stderr);
      std::fputs("parts\nunfinished", stderr);
    }).join();
    tee.Drain();  // what a process ending with std::_Exit calls
    EXPECT_EQ(ReadFile(file), std::string(kStamp) + "quovix: one\n" + kStamp +
                                  "quovix: two parts\n" + kStamp + "unfinished\n");
    std::fputs("after the drain\n", stderr);
  }
  std::fputs("not logged\n", stderr);  // the tee is gone: standard error is the file again
  std::fflush(stderr);
  EXPECT_EQ(Lines(ReadFile(file)).back(), std::string(kStamp) + "after the drain");
  EXPECT_EQ(ReadFile(dir_ / "stderr.txt"),
            "quovix: one\nquovix: two parts\nunfinishedafter the drain\nnot logged\n");
}

TEST_F(RTStderrTeeTest, ALogThatCannotBeWrittenIsReportedOnTheFormerStandardError) {
  std::ofstream(dir_ / "plain") << "x";
  TRTLog log((dir_ / "plain" / "quovix.log").string());
  {
    TRTStderrTee tee(log);
    std::string why;
    ASSERT_TRUE(tee.Start(why)) << why;
    for (int i = 0; i < 3; ++i) std::fprintf(stderr, "message %d\n", i);
    tee.Drain();
  }
  // The messages, whole, and one report (after the chunk of text whose first line failed).
  std::vector<std::string> got = Lines(ReadFile(dir_ / "stderr.txt"));
  const auto report = std::find_if(got.begin(), got.end(), [](const std::string& l) {
    return l.find("quovix.log cannot be opened") != std::string::npos;
  });
  ASSERT_NE(report, got.end());
  got.erase(report);
  EXPECT_EQ(got, (std::vector<std::string>{"message 0", "message 1", "message 2"}));
}

#ifdef _WIN32
// A window started without a console has nothing behind standard error: the lines still go
// into the log, and after the tee standard error is as empty as before.
TEST_F(RTStderrTeeTest, WithoutStandardErrorTheLinesGoIntoTheLogAlone) {
  std::fflush(stderr);
  close(STDERR_FILENO);
  const fs::path file = dir_ / "quovix.log";
  TRTLog log(file.string());
  {
    TRTStderrTee tee(log);
    std::string why;
    ASSERT_TRUE(tee.Start(why)) << why;
    std::fprintf(stderr, "quovix: no console\n");
    tee.Drain();
    EXPECT_EQ(ReadFile(file), std::string(kStamp) + "quovix: no console\n");
  }
  std::fputs("nowhere\n", stderr);
  std::fflush(stderr);
  EXPECT_EQ(Lines(ReadFile(file)).size(), 1u);
  EXPECT_EQ(ReadFile(dir_ / "stderr.txt"), "");
}
#endif

}  // namespace
