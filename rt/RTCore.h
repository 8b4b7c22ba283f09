// Small stateless services shared by the whole program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

#include "rt/RTText.h"  // RTTrim, for the many callers that include this header

enum TRT_MessageBox_Type { MES_HINT, MES_ERROR, MES_WARNING, MES_SELECT };

// A native window handle (an X11 window id here, an HWND on Windows); 0 is none.
using TWindowHandle = std::uintptr_t;

// How the core reaches the user interface: the program installs a handler at start.
// Until one is installed, messages go to standard error (ShowMsg answers false).
class IRTMessageHandler {
 public:
  virtual ~IRTMessageHandler() = default;
  virtual bool ShowMsg(const std::string& msg, TRT_MessageBox_Type aType) = 0;
  virtual void ShowOKFormTips(const std::string& sTips) = 0;
};

// How the core reaches the screen: the platform layer installs one at start.
class IRTScreenService {
 public:
  virtual ~IRTScreenService() = default;
  // The screen scale in percent as the window system reports it (not yet clamped).
  virtual int MeasureScreenScale() = 0;
  // Puts a red 3-pixel outline around the window, above everything, and returns at once. One
  // outline at a time: showing it again first erases the one shown.
  virtual void ShowFlashFrame(TWindowHandle h) = 0;
  // Erases the outline; nothing when none is shown.
  virtual void HideFlashFrame() = 0;
};

// A flash of a window: the outline shows this long, then stays dark this long, so that two
// flashes in a row are seen as two blinks.
inline constexpr int kFlashFrameMs = 120;
inline constexpr int kFlashGapMs = 80;

// The encoding argument of TRTCore::HttpGet that asks for the body's exact bytes.
inline constexpr const char* kHttpExactBytes = "exact-bytes";

// A network failure of TRTCore::HttpGet (host not found, refused, time-out, bad redirect).
class THttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TRTCore {
 public:
  static void SetMessageHandler(IRTMessageHandler* handler);
  static void SetScreenService(IRTScreenService* service);
  // The installed screen service; nullptr when none is.
  static IRTScreenService* ScreenService();

  static bool ShowMsg(const std::string& msg, TRT_MessageBox_Type aType);
  static void ShowMsgError(const std::string& msg);
  static void ShowMsgError(const std::exception& e);
  static bool ShowMsgSelect(const std::string& msg);
  static void ShowOKFormTips(const std::string& sTips);

  static std::string GetCodeByMaskChar(const std::string& sText, const std::string& MaskChar);
  static std::string GetvalueByMaskChar(const std::string& sText, const std::string& MaskChar);
  static uint16_t GetScreenScale();
  // Flashes the window twice and returns when done (about 0.4 s); the user-interface thread
  // flashes without waiting through FlashWindowFrame (platform/FlashFrame.h).
  static void FlashWindow(TWindowHandle H);
  static std::string GetLocalPath();
  static std::string FormatFilePath(const std::string& FilePath);
  static int64_t GetVersion_Int(const std::string& sVersion, uint8_t len);
  // The most HttpGet reads unless told otherwise: a remote-info page takes a few kilobytes.
  static constexpr size_t HttpGetMaxBytes = size_t{256} * 1024;
  // Blocking GET. AnEncoding: iconv name such as "GBK"; empty = the answer's charset, else UTF-8;
  // kHttpExactBytes = the body's bytes as they arrived (expanded), neither decoded nor trimmed.
  // Only http and https, also for redirects (at most 5). Raises THttpError (a
  // std::runtime_error) on network errors and for a body (as it arrives, expanded) of more
  // than MaxBytes; HTTP error statuses are not errors.
  static std::string HttpGet(const std::string& sUrl, const std::string& AnEncoding = "",
                             size_t MaxBytes = HttpGetMaxBytes);
};
