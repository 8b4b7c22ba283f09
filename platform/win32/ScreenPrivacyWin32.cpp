// Screen privacy on Windows: the shell's notification state tells whether a full-screen
// program, a presentation or a full-screen Direct3D program is in front
// (SHQueryUserNotificationState), and the display affinity keeps a window out of captures
// (SetWindowDisplayAffinity; WDA_EXCLUDEFROMCAPTURE from Windows 10 2004 on, WDA_MONITOR,
// which captures it black, before).
#include <windows.h>
// shellapi.h after windows.h: it needs its types.
#include <shellapi.h>

#include <cstdio>

#include "platform/ScreenPrivacy.h"

namespace {

// Values of winuser.h (Windows SDK 10.0.19041); older MinGW headers lack the second.
constexpr DWORD kAffinityNone = 0x00;
constexpr DWORD kAffinityMonitor = 0x01;
constexpr DWORD kAffinityExcludeFromCapture = 0x11;

class TScreenPrivacyWin32 : public IScreenPrivacy {
 public:
  bool FullScreenInFront() override {
    QUERY_USER_NOTIFICATION_STATE state{};
    if (FAILED(SHQueryUserNotificationState(&state))) return false;
    return state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN ||
           state == QUNS_PRESENTATION_MODE;
  }

  TCaptureExclusion ExcludeFromCapture(uintptr_t window, bool exclude) override {
    HWND hwnd = reinterpret_cast<HWND>(window);
    if (!exclude) {
      if (!SetWindowDisplayAffinity(hwnd, kAffinityNone))
        std::fprintf(stderr, "quovix: the window's capture affinity stays (error %lu)\n",
                     GetLastError());
      return TCaptureExclusion::Captured;
    }
    if (SetWindowDisplayAffinity(hwnd, kAffinityExcludeFromCapture))
      return TCaptureExclusion::Excluded;
    // Windows before 10 2004 refuse the value: a black area in captures instead.
    const DWORD refused = GetLastError();
    if (SetWindowDisplayAffinity(hwnd, kAffinityMonitor)) return TCaptureExclusion::Monitor;
    std::fprintf(stderr, "quovix: the window cannot be kept out of captures (errors %lu, %lu)\n",
                 refused, GetLastError());
    return TCaptureExclusion::Captured;
  }
};

}  // namespace

std::unique_ptr<IScreenPrivacy> CreateScreenPrivacy() {
  return std::make_unique<TScreenPrivacyWin32>();
}
