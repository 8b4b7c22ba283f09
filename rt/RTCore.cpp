#include "rt/RTCore.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "rt/RTEncoding.h"
#include "rt/RTLog.h"

namespace {

std::atomic<IRTMessageHandler*> g_messageHandler{nullptr};
std::atomic<IRTScreenService*> g_screenService{nullptr};
// The measured screen scale in percent; 0 until measured. Never reset.
std::atomic<uint16_t> g_screenScale{0};

const char* KindName(TRT_MessageBox_Type t) {
  switch (t) {
    case MES_ERROR:
      return "错误";
    case MES_SELECT:
      return "选择";
    default:
      return "提示";
  }
}

}  // namespace

// ---- message operations ----

void TRTCore::SetMessageHandler(IRTMessageHandler* handler) {
  g_messageHandler = handler;
}

void TRTCore::SetScreenService(IRTScreenService* service) {
  g_screenService = service;
}

IRTScreenService* TRTCore::ScreenService() {
  return g_screenService.load();
}

bool TRTCore::ShowMsg(const std::string& msg, TRT_MessageBox_Type aType) {
  if (IRTMessageHandler* h = g_messageHandler.load()) return h->ShowMsg(msg, aType);
  std::fprintf(stderr, "[%s] %s\n", KindName(aType), msg.c_str());
  return false;
}

void TRTCore::ShowMsgError(const std::string& msg) {
  ShowMsg(msg, MES_ERROR);
}

void TRTCore::ShowMsgError(const std::exception& e) {
  ShowMsgError(std::string(e.what()));
}

bool TRTCore::ShowMsgSelect(const std::string& msg) {
  return ShowMsg(msg, MES_SELECT);
}

void TRTCore::ShowOKFormTips(const std::string& sTips) {
  if (IRTMessageHandler* h = g_messageHandler.load()) {
    h->ShowOKFormTips(sTips);
    return;
  }
  std::fprintf(stderr, "[%s] %s\n", KindName(MES_HINT), sTips.c_str());
}

// ---- texts and paths ----

std::string TRTCore::GetCodeByMaskChar(const std::string& sText, const std::string& MaskChar) {
  std::size_t p = sText.find(MaskChar);
  return p == std::string::npos ? sText : sText.substr(0, p);
}

std::string TRTCore::GetvalueByMaskChar(const std::string& sText, const std::string& MaskChar) {
  std::size_t p = sText.find(MaskChar);
  return p == std::string::npos ? std::string() : sText.substr(p + MaskChar.size());
}

#ifndef _WIN32  // Windows: rt/win32/RTCoreWin32.cpp
std::string TRTCore::GetLocalPath() {
  std::vector<char> buf(PATH_MAX + 1);
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "./";
  std::string exe(buf.data(), static_cast<std::size_t>(n));
  return exe.substr(0, exe.rfind('/') + 1);
}
#endif

std::string TRTCore::FormatFilePath(const std::string& FilePath) {
  std::string p = RTTrim(FilePath);
  if (p.empty()) return p;
  char last = p.back();
  if (last == '\\' || last == '/') return p;
#ifdef _WIN32
  return p + '\\';  // the folder separator of this system
#else
  return p + '/';  // the folder separator of this system
#endif
}

namespace {

// Splits a version text into parts at "." and at blanks; a part in double quotes is taken
// whole ("" inside it stands for one quote).
std::vector<std::string> SplitVersion(const std::string& s) {
  std::vector<std::string> parts;
  // The text ends at its first NUL character, if any.
  std::size_t i = 0, n = std::min(s.size(), s.find('\0'));
  auto isBlank = [&](std::size_t k) {
    return k < n && s[k] != '\0' && static_cast<unsigned char>(s[k]) <= ' ';
  };
  while (isBlank(i)) ++i;
  while (i < n) {
    std::string part;
    if (s[i] == '"') {
      ++i;
      while (i < n) {
        if (s[i] == '"') {
          if (i + 1 < n && s[i + 1] == '"') {
            part += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        part += s[i++];
      }
    } else {
      std::size_t b = i;
      while (i<n&& static_cast<unsigned char>(s[i])> ' ' && s[i] != '.') ++i;
      part = s.substr(b, i - b);
    }
    parts.push_back(part);
    while (isBlank(i)) ++i;
    if (i < n && s[i] == '.') {
      if (i + 1 == n) parts.emplace_back();
      do ++i;
      while (isBlank(i));
    }
  }
  return parts;
}

}  // namespace

int64_t TRTCore::GetVersion_Int(const std::string& sVersion, uint8_t len) {
  if (sVersion.empty()) return 0;
  std::vector<std::string> parts = SplitVersion(sVersion);
  std::string digits;
  for (uint8_t i = 0; i < len; ++i) {
    if (i >= parts.size())
      throw std::runtime_error("Error Message GetVersion_Int: list index out of bounds (" +
                               std::to_string(i) + ") in \"" + sVersion + "\"");
    const std::string& part = parts[i];
    if (part.size() < 3) digits += std::string(3 - part.size(), '0');
    digits += part;
  }
  // A decimal integer with an optional sign; anything else, or an overflow, gives 0.
  std::size_t k = (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) ? 1 : 0;
  if (k == digits.size()) return 0;
  for (std::size_t j = k; j < digits.size(); ++j)
    if (digits[j] < '0' || digits[j] > '9') return 0;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(digits.c_str(), &end, 10);
  if (errno == ERANGE) return 0;
  return static_cast<int64_t>(v);
}

// ---- screen ----

uint16_t TRTCore::GetScreenScale() {
  if (uint16_t cached = g_screenScale.load()) return cached;
  IRTScreenService* s = g_screenService.load();
  if (s == nullptr) return 100;  // nothing to measure with yet; not cached
  int v = s->MeasureScreenScale();
  if (v < 100) v = 100;
  if (v > 200) v = 200;
  g_screenScale = static_cast<uint16_t>(v);
  return static_cast<uint16_t>(v);
}

void TRTCore::FlashWindow(TWindowHandle H) {
  if (H == 0) return;
  IRTScreenService* s = g_screenService.load();
  if (s == nullptr) return;
  try {
    for (int i = 0; i < 2; ++i) {
      s->ShowFlashFrame(H);
      std::this_thread::sleep_for(std::chrono::milliseconds(kFlashFrameMs));
      s->HideFlashFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(kFlashGapMs));
    }
  } catch (...) {
    RTLogCaughtError("flashing the window frame");
  }
}
