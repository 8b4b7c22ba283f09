// Screen privacy on X11 (EWMH): the window manager names the active window in the root's
// _NET_ACTIVE_WINDOW and keeps each window's states in its _NET_WM_STATE. Without a window
// manager (or without X) no window is full screen. X has no way to keep a window out of a
// capture: any client may read the screen.

#include <vector>

#include "platform/ScreenPrivacy.h"
#include "platform/linux/X11Display.h"

// X11 last: its macros (None, Bool, Status) clash with other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The 32-bit items of a window's property of this type (empty when it has none or the window
// is gone).
std::vector<unsigned long> PropertyItems(Display* d, Window w, Atom property, Atom type) {
  std::vector<unsigned long> items;
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  TX11ErrorTrap trap(d);
  if (XGetWindowProperty(d, w, property, 0, 64, False, type, &actualType, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && actualType == type && format == 32) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

class TScreenPrivacyX11 : public IScreenPrivacy {
 public:
  bool FullScreenInFront() override {
    Display* d = X11SharedDisplay();
    if (d == nullptr) return false;
    const std::vector<unsigned long> active = PropertyItems(
        d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW);
    if (active.empty() || active[0] == 0) return false;
    const Atom fullScreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    for (unsigned long state : PropertyItems(d, static_cast<Window>(active[0]),
                                             XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM))
      if (state == fullScreen) return true;
    return false;
  }

  TCaptureExclusion ExcludeFromCapture(uintptr_t, bool) override {
    return TCaptureExclusion::Captured;
  }
};

}  // namespace

std::unique_ptr<IScreenPrivacy> CreateScreenPrivacy() {
  return std::make_unique<TScreenPrivacyX11>();
}
