// Screen privacy on Windows: the shell's notification state tells whether a full-screen
// program, a presentation or a full-screen Direct3D program is in front
// (SHQueryUserNotificationState), and the display affinity keeps a window out of captures
// (SetWindowDisplayAffinity; WDA_EXCLUDEFROMCAPTURE from Windows 10 2004 on, WDA_MONITOR,
// which captures it black, before).
#include "platform/win32/ScreenPrivacyWin32.h"

#include <windows.h>
// shellapi.h after windows.h: it needs its types.
#include <shellapi.h>

#include <cstdio>

namespace {

// Values of winuser.h (Windows SDK 10.0.19041); older MinGW headers lack the second.
constexpr uint32_t kAffinityNone = 0x00;
constexpr uint32_t kAffinityMonitor = 0x01;
constexpr uint32_t kAffinityExcludeFromCapture = 0x11;

bool SystemSetAffinity(uintptr_t hwnd, uint32_t affinity) {
  return SetWindowDisplayAffinity(reinterpret_cast<HWND>(hwnd), affinity) != FALSE;
}

int SystemNotificationState() {
  QUERY_USER_NOTIFICATION_STATE state{};
  if (FAILED(SHQueryUserNotificationState(&state))) return -1;
  return static_cast<int>(state);
}

class TScreenPrivacyWin32 : public IScreenPrivacy {
 public:
  explicit TScreenPrivacyWin32(const TScreenPrivacyCalls& calls) : FCalls(calls) {}

  bool FullScreenInFront() override {
    const int state = FCalls.NotificationState();
    return state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN ||
           state == QUNS_PRESENTATION_MODE;
  }

  TCaptureExclusion ExcludeFromCapture(uintptr_t window, bool exclude) override {
    if (!exclude) {
      if (!FCalls.SetAffinity(window, kAffinityNone))
        std::fprintf(stderr, "quovix: the window's capture affinity stays (error %lu)\n",
                     GetLastError());
      return TCaptureExclusion::Captured;
    }
    if (FCalls.SetAffinity(window, kAffinityExcludeFromCapture)) return TCaptureExclusion::Excluded;
    // Windows before 10 2004 refuse the value: a black area in captures instead.
    const DWORD refused = GetLastError();
    if (FCalls.SetAffinity(window, kAffinityMonitor)) return TCaptureExclusion::Monitor;
    // Said once: every tooltip would say it again.
    if (!FRefusalSaid)
      std::fprintf(stderr, "quovix: the windows cannot be kept out of captures (errors %lu, %lu)\n",
                   refused, GetLastError());
    FRefusalSaid = true;
    return TCaptureExclusion::Captured;
  }

 private:
  TScreenPrivacyCalls FCalls;
  bool FRefusalSaid = false;
};

}  // namespace

TScreenPrivacyCalls SystemScreenPrivacyCalls() {
  return {&SystemSetAffinity, &SystemNotificationState};
}

std::unique_ptr<IScreenPrivacy> CreateScreenPrivacy(const TScreenPrivacyCalls& calls) {
  return std::make_unique<TScreenPrivacyWin32>(calls);
}

std::unique_ptr<IScreenPrivacy> CreateScreenPrivacy() {
  return CreateScreenPrivacy(SystemScreenPrivacyCalls());
}
