// Screen privacy on X11 (EWMH): the window manager names the active window in the root's
// _NET_ACTIVE_WINDOW and keeps each window's states in its _NET_WM_STATE. Without a window
// manager (or without X) no window is full screen. X has no way to keep a window out of a
// capture: any client may read the screen. The full-screen state is watched on a connection of
// its own (its events are read there and nowhere else): the root window's property changes
// tell when another window becomes the active one, the active window's when its states change.

#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <memory>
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

  ~TScreenPrivacyX11() override {
    FNotifier.reset();
    if (FWatch != nullptr) XCloseDisplay(FWatch);
  }

  bool WatchFullScreen(const std::function<void()>& changed) override {
    if (FWatch == nullptr) FWatch = XOpenDisplay(nullptr);
    if (FWatch == nullptr) return false;
    FChanged = changed;
    FActiveAtom = XInternAtom(FWatch, "_NET_ACTIVE_WINDOW", False);
    FStateAtom = XInternAtom(FWatch, "_NET_WM_STATE", False);
    XSelectInput(FWatch, DefaultRootWindow(FWatch), PropertyChangeMask);
    FollowActiveWindow();
    FNotifier = std::make_unique<QSocketNotifier>(ConnectionNumber(FWatch), QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
    // Events read while syncing wait in Xlib's queue, where the notifier does not see them.
    QTimer::singleShot(0, FNotifier.get(), [this] { ReadEvents(); });
    return true;
  }

 private:
  // Watches the states of the window now active (and no longer those of the one before).
  void FollowActiveWindow() {
    const std::vector<unsigned long> active =
        PropertyItems(FWatch, DefaultRootWindow(FWatch), FActiveAtom, XA_WINDOW);
    const Window now = active.empty() ? 0 : static_cast<Window>(active[0]);
    if (now == FActive) return;
    TX11ErrorTrap trap(FWatch);  // either window may be gone
    if (FActive != 0) XSelectInput(FWatch, FActive, NoEventMask);
    if (now != 0) XSelectInput(FWatch, now, PropertyChangeMask);
    FActive = now;
  }

  void ReadEvents() {
    bool changed = false;
    while (FWatch != nullptr && XPending(FWatch) > 0) {
      XEvent ev;
      XNextEvent(FWatch, &ev);
      if (ev.type != PropertyNotify) continue;
      if (ev.xproperty.window == DefaultRootWindow(FWatch) && ev.xproperty.atom == FActiveAtom) {
        FollowActiveWindow();
        changed = true;
      } else if (ev.xproperty.window == FActive && ev.xproperty.atom == FStateAtom) {
        changed = true;
      }
    }
    if (changed && FChanged) FChanged();
  }

  Display* FWatch = nullptr;
  std::unique_ptr<QSocketNotifier> FNotifier;
  std::function<void()> FChanged;
  Atom FActiveAtom = 0;
  Atom FStateAtom = 0;
  Window FActive = 0;
};

}  // namespace

std::unique_ptr<IScreenPrivacy> CreateScreenPrivacy() {
  return std::make_unique<TScreenPrivacyX11>();
}
