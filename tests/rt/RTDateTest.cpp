#include "rt/RTDate.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/TestClock.h"

namespace {

class RTDateTest : public testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<TManualClock>();
    TRTClock::SetInstance(clock_);
  }
  void TearDown() override { TRTClock::SetInstance(nullptr); }
  std::shared_ptr<TManualClock> clock_;
};

TEST_F(RTDateTest, FormatsTheClocksLocalTime) {
  clock_->Now = TLocalTime{2024, 3, 20, 9, 5, 7, 999, 3};
  EXPECT_EQ(TRTDate::GetCurDate(), "2024-03-20");
  EXPECT_EQ(TRTDate::GetCurDateTime(), "2024-03-20 09:05:07");
  clock_->Now = TLocalTime{2025, 1, 1, 0, 0, 1, 0, 3};  // just after midnight: hour 00
  EXPECT_EQ(TRTDate::GetCurDateTime(), "2025-01-01 00:00:01");
  clock_->Now = TLocalTime{2025, 12, 31, 23, 59, 59, 0, 3};
  EXPECT_EQ(TRTDate::GetCurDateTime(), "2025-12-31 23:59:59");
  EXPECT_EQ(TRTDate::GetCuryyyymmdd(TLocalTime{2024, 3, 20}), "20240320");
  TRTDate::SetDateFormatSetting();
  EXPECT_EQ(TRTDate::GetCurDateTime(), "2025-12-31 23:59:59");
}

TEST(RTDateSeconds, SplitsIntoHourMinuteSecond) {
  uint16_t h = 9, m = 9, s = 9;
  TTimeOfDay t = TRTDate::ConvertSecondsToTime(65535, h, m, s);
  EXPECT_EQ(h, 18);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(s, 15);
  EXPECT_EQ(t.Hour, 18);
  EXPECT_EQ(t.MSec, 0);
  TTimeOfDay u = TRTDate::ConvertSecondsToTime(3661);
  EXPECT_EQ(u.Hour * 10000 + u.Min * 100 + u.Sec, 10101);
}

TEST(RTDateSeconds, AsWords) {
  struct Case {
    uint16_t secs;
    const char* want;
  };
  const Case cases[] = {{3661, "1时1分1秒"}, {3600, "1时"},    {61, "1分1秒"},         {0, "0秒"},
                        {59, "59秒"},        {3601, "1时1秒"}, {65535, "18时12分15秒"}};
  for (const auto& c : cases) EXPECT_EQ(TRTDate::ConvertSecondsToTimeChar(c.secs), c.want);
}

TEST(RTDateSeconds, TimeToSecondsDropsMillisecondsAndCaps) {
  EXPECT_EQ(TRTDate::ConvertTimeToSeconds(TTimeOfDay{23, 59, 59, 999}), 86399u);
  EXPECT_EQ(TRTDate::ConvertTimeToSeconds(TTimeOfDay{0, 0, 0, 0}), 0u);
  EXPECT_EQ(TRTDate::ConvertTimeToSeconds(TTimeOfDay{1, 1, 1, 500}), 3661u);
  EXPECT_EQ(TRTDate::ConvertTimeToSeconds(TTimeOfDay{30, 0, 0, 0}), 86399u);
}

}  // namespace
