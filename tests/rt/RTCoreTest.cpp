#include "rt/RTCore.h"
#include "rt/RTEncoding.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

#include "tests/support/TestClock.h"

namespace fs = std::filesystem;

namespace {

// The folder separator and the suffix of programs on this system.
#ifdef _WIN32
const std::string kSep = "\\";
const std::string kExeSuffix = ".exe";
#else
const std::string kSep = "/";
const std::string kExeSuffix;
#endif

TEST(RTCoreMarker, SplitsAtTheFirstOccurrence) {
  struct Case {
    std::string text, mask, code, value;
  };
  const Case cases[] = {
      {"abc", "|", "abc", ""},
      {"|abc", "|", "", "abc"},
      {"abc|", "|", "abc", ""},
      {"a|b|c", "|", "a", "b|c"},
      {"xx##yy##zz", "##", "xx", "yy##zz"},
      {"A|b", "a", "A|b", ""},
      {"", "|", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TRTCore::GetCodeByMaskChar(c.text, c.mask), c.code) << c.text;
    EXPECT_EQ(TRTCore::GetvalueByMaskChar(c.text, c.mask), c.value) << c.text;
  }
  // The update check's use: the text between a start and an end marker.
  std::string page = "<p>[[BEGIN]]~12~ABCD[[END]]</p>";
  EXPECT_EQ(TRTCore::GetCodeByMaskChar(TRTCore::GetvalueByMaskChar(page, "[[BEGIN]]"), "[[END]]"),
            "~12~ABCD");
}

TEST(RTCoreVersion, PadsPartsToThreeDigits) {
  struct Case {
    std::string text;
    uint8_t len;
    int64_t want;
  };
  const Case cases[] = {
      {"", 2, 0},
      {"", 0, 0},
      {"1.0", 2, 1000},
      {"1.1", 2, 1001},
      {"2.10", 2, 2010},
      {"1.2.3", 2, 1002},
      {"10.20", 2, 10020},
      {"1.1000", 2, 11000},
      {"1.x", 2, 0},
      {"1 2", 2, 1002},
      {"\"1\".2", 2, 1002},
      {"1..2", 3, 1000002},
      {"1.2.3", 3, 1002003},
      {"1.0", 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TRTCore::GetVersion_Int(c.text, c.len), c.want) << c.text << " len " << int(c.len);
  EXPECT_LT(TRTCore::GetVersion_Int("1.0", 2), TRTCore::GetVersion_Int("1.1", 2));
}

TEST(RTCoreVersion, TooFewPartsRaise) {
  EXPECT_THROW(TRTCore::GetVersion_Int("1", 2), std::runtime_error);
  EXPECT_THROW(TRTCore::GetVersion_Int("1.2", 3), std::runtime_error);
}

TEST(RTCorePath, FormatFilePath) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"C:\\data\\", "C:\\data\\"},    {"C:/data/", "C:/data/"},    {"   ", ""}, {"", ""},
      {" /tmp/x \t", "/tmp/x" + kSep}, {"/tmp/x", "/tmp/x" + kSep},
  };
  for (const auto& c : cases) EXPECT_EQ(TRTCore::FormatFilePath(c.in), c.want) << c.in;
}

TEST(RTCorePath, LocalPathIsTheExecutablesFolder) {
  std::string p = TRTCore::GetLocalPath();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.back(), kSep[0]);
  EXPECT_TRUE(fs::exists(fs::u8path(p + "rt_core_test" + kExeSuffix)));
}

TEST(RTCoreText, Trim) {
  EXPECT_EQ(RTTrim(" \t\r\n abc \x01\n"), "abc");
  EXPECT_EQ(RTTrim("   "), "");
  EXPECT_EQ(RTTrim("中 文"), "中 文");
}

// The decoders every answer and stored value goes through: a round trip in GBK under its web
// labels, and what cannot be held marked instead of refused.
TEST(RTCoreText, EncodingsRoundTripAndMarkWhatTheyCannotHold) {
  std::string gbk = RTEncodeLenient("上证指数", "GBK");
  EXPECT_EQ(gbk, "\xC9\xCF\xD6\xA4\xD6\xB8\xCA\xFD");
  EXPECT_EQ(RTDecodeLenient(gbk, "gbk"), "上证指数");
  EXPECT_EQ(RTDecodeLenient(gbk, "GB2312"), "上证指数");  // the label web pages use for GBK
  EXPECT_EQ(RTEncodeLenient("a😀b", "GBK"), "a?b");
  EXPECT_EQ(RTDecodeLenient("a\xFF!", "UTF-8"), "a\xEF\xBF\xBD!");
  EXPECT_EQ(RTDecodeLenient("\xC9\xCF\xC9", "GBK"), "上\xEF\xBF\xBD");  // cut off mid-character
  EXPECT_THROW(RTDecodeLenient("abc", "no-such-encoding"), std::runtime_error);
  EXPECT_EQ(RTDecodeLenient("", "GBK"), "");
}

// ---- screen service ----

struct FakeScreen : IRTScreenService {
  std::atomic<int> Measures{0};
  std::atomic<int> Flashes{0};
  int Scale = 250;
  bool Throw = false;
  int MeasureScreenScale() override {
    ++Measures;
    return Scale;
  }
  void ShowFlashFrame(TWindowHandle) override {
    ++Flashes;
    if (Throw) throw std::runtime_error("no display");
  }
  void HideFlashFrame() override {}
};

// The scale cache lives as long as the process, so this is the one test of this program that
// measures the scale.
TEST(RTCoreScreen, ScaleIsMeasuredOnceClampedAndCached) {
  // Without a screen service there is nothing to measure: 100, and nothing is cached.
  EXPECT_EQ(TRTCore::GetScreenScale(), 100);
  FakeScreen screen;
  auto screenOverride = std::make_unique<TScreenServiceOverride>(&screen);
  EXPECT_EQ(TRTCore::GetScreenScale(), 200);  // 250 clamped
  screen.Scale = 125;
  EXPECT_EQ(TRTCore::GetScreenScale(), 200);  // the cache holds
  EXPECT_EQ(screen.Measures, 1);

  // Window flash: twice per call, nothing for a null handle, errors swallowed.
  TRTCore::FlashWindow(0);
  EXPECT_EQ(screen.Flashes, 0);
  TRTCore::FlashWindow(42);
  EXPECT_EQ(screen.Flashes, 2);
  screen.Throw = true;
  EXPECT_NO_THROW(TRTCore::FlashWindow(42));
  screenOverride.reset();
  EXPECT_NO_THROW(TRTCore::FlashWindow(42));
}

// ---- messages ----

struct FakeMessages : IRTMessageHandler {
  std::vector<std::pair<std::string, TRT_MessageBox_Type>> Shown;
  std::vector<std::string> Tips;
  bool Answer = true;
  bool ShowMsg(const std::string& msg, TRT_MessageBox_Type t) override {
    Shown.emplace_back(msg, t);
    return Answer;
  }
  void ShowOKFormTips(const std::string& s) override { Tips.push_back(s); }
};

TEST(RTCoreMessages, GoThroughTheInstalledHandlerElseStandardError) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(TRTCore::ShowMsgSelect("继续吗？"));
  TRTCore::ShowMsgError("执行失败");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("继续吗？"), std::string::npos);
  EXPECT_NE(err.find("执行失败"), std::string::npos);

  FakeMessages ui;
  auto uiOverride = std::make_unique<TMessageHandlerOverride>(&ui);
  EXPECT_TRUE(TRTCore::ShowMsgSelect("q"));
  ui.Answer = false;
  EXPECT_FALSE(TRTCore::ShowMsg("h", MES_HINT));
  TRTCore::ShowMsgError(std::runtime_error("boom"));
  TRTCore::ShowOKFormTips("保存成功");
  uiOverride.reset();
  ASSERT_EQ(ui.Shown.size(), 3u);
  EXPECT_EQ(ui.Shown[0].second, MES_SELECT);
  EXPECT_EQ(ui.Shown[1].second, MES_HINT);
  EXPECT_EQ(ui.Shown[2], std::make_pair(std::string("boom"), MES_ERROR));
  EXPECT_EQ(ui.Tips, std::vector<std::string>{"保存成功"});
}

}  // namespace
