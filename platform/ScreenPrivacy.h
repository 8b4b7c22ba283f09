// Whether the screen is private: a full-screen window in front (a slide show, a video, a
// game) means others may be looking, and on Windows a window can be kept out of screenshots,
// recordings and screen sharing while the user still sees it. No Qt here: windows are their
// native handles (an X window id, an HWND), as QWidget::winId() gives them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

// How far the system keeps a window out of captures.
enum class TCaptureExclusion : uint8_t {
  Captured,  // captured as usual (or the system refused)
  Monitor,   // captured as a black area (WDA_MONITOR, before Windows 10 2004)
  Excluded,  // left out of every capture (WDA_EXCLUDEFROMCAPTURE)
};

class IScreenPrivacy {
 public:
  virtual ~IScreenPrivacy() = default;
  // Whether a full-screen window is in front now (X11: the active window's
  // _NET_WM_STATE_FULLSCREEN; Windows: the shell reports a full-screen program, a
  // presentation or a full-screen Direct3D program). False where nothing can tell.
  virtual bool FullScreenInFront() = 0;
  // Keeps the window out of captures, or lets them take it again (exclude false). Returns
  // what the system now does with the window; Captured where the desktop cannot do it (X11,
  // Wayland).
  virtual TCaptureExclusion ExcludeFromCapture(uintptr_t window, bool exclude) = 0;
  // Asks the system to tell when the answer of FullScreenInFront may have changed: changed runs
  // on the user-interface thread then. True when it will (X11: the root's _NET_ACTIVE_WINDOW
  // and the active window's _NET_WM_STATE are watched), false where the caller has to ask
  // (Windows: the shell's full-screen state comes with no notification).
  virtual bool WatchFullScreen(const std::function<void()>& changed) {
    (void)changed;
    return false;
  }
};

std::unique_ptr<IScreenPrivacy> CreateScreenPrivacy();
