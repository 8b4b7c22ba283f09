// Global hotkey on X11: the key is grabbed on the root window once for each combination of
// the lock modifiers (Num Lock, Caps Lock), so it fires whatever their state. Presses are
// read from the hotkey's own X connection through a socket notifier.

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>

#include "platform/GlobalHotkey.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/X11Keys.h"

// X11 last: its macros (None, Bool, Status) clash with Qt's headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

constexpr unsigned int kLockMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

unsigned int ModifierMask(uint32_t modifiers) {
  unsigned int mask = 0;
  if (modifiers & 1) mask |= Mod1Mask;     // Alt
  if (modifiers & 2) mask |= ControlMask;  // Ctrl
  if (modifiers & 4) mask |= ShiftMask;
  if (modifiers & 8) mask |= Mod4Mask;  // Windows key / Super
  return mask;
}

class TGlobalHotkeyX11 : public IGlobalHotkey {
 public:
  // Each hotkey reads its presses from a connection of its own: the reading drains the
  // connection's queue, which would swallow the presses of a second hotkey sharing it.
  TGlobalHotkeyX11() {
    FDisplay = XOpenDisplay(nullptr);  // nullptr without an X display
    if (FDisplay == nullptr) return;
    FNotifier =
        std::make_unique<QSocketNotifier>(ConnectionNumber(FDisplay), QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
  }
  ~TGlobalHotkeyX11() override { Unregister(); }

  bool Register(uint32_t modifiers, uint32_t vk) override {
    Unregister();
    if (FDisplay == nullptr || modifiers + vk == 0) return false;
    KeySym sym = KeySymForVirtualKey(vk);
    if (sym == 0) return false;
    KeyCode code = XKeysymToKeycode(FDisplay, sym);
    if (code == 0) return false;
    Window root = DefaultRootWindow(FDisplay);
    unsigned int mods = ModifierMask(modifiers);
    bool failed;
    {
      // Another client holding the key answers BadAccess: not ours to report.
      TX11ErrorTrap trap(FDisplay);
      for (unsigned int lock : kLockMasks)
        XGrabKey(FDisplay, code, mods | lock, root, False, GrabModeAsync, GrabModeAsync);
      failed = trap.Failed();
    }
    if (failed) {
      UngrabAll(code, mods);
      return false;
    }
    FKeyCode = code;
    FMods = mods;
    FVk = vk;
    // Events read while syncing wait in Xlib's queue, where the notifier does not see them.
    QTimer::singleShot(0, FNotifier.get(), [this] { ReadEvents(); });
    return true;
  }

  void Unregister() override {
    if (FDisplay == nullptr || FKeyCode == 0) return;
    UngrabAll(FKeyCode, FMods);
    FKeyCode = 0;
    FMods = 0;
    FVk = 0;
  }

  void SetHandler(Handler handler) override { FHandler = std::move(handler); }

 private:
  void UngrabAll(KeyCode code, unsigned int mods) {
    TX11ErrorTrap trap(FDisplay);
    Window root = DefaultRootWindow(FDisplay);
    for (unsigned int lock : kLockMasks) XUngrabKey(FDisplay, code, mods | lock, root);
  }

  void ReadEvents() {
    while (FDisplay != nullptr && XPending(FDisplay) > 0) {
      XEvent ev;
      XNextEvent(FDisplay, &ev);
      if (ev.type != KeyPress || FKeyCode == 0) continue;
      const unsigned int relevant = ControlMask | ShiftMask | Mod1Mask | Mod4Mask;
      if (ev.xkey.keycode == FKeyCode && (ev.xkey.state & relevant) == FMods && FHandler)
        FHandler(FVk);
    }
  }

  Display* FDisplay = nullptr;
  std::unique_ptr<QSocketNotifier> FNotifier;
  KeyCode FKeyCode = 0;
  unsigned int FMods = 0;
  uint32_t FVk = 0;
  Handler FHandler;
};

}  // namespace

unsigned long KeySymForVirtualKey(uint32_t vk) {
  if (vk >= 112 && vk <= 123) return XK_F1 + (vk - 112);    // VK_F1..VK_F12
  if (vk >= 0x41 && vk <= 0x5A) return XK_a + (vk - 0x41);  // 'A'..'Z'
  if (vk >= 0x30 && vk <= 0x39) return XK_0 + (vk - 0x30);  // '0'..'9'
  return 0;
}

std::unique_ptr<IGlobalHotkey> CreateGlobalHotkey() {
  return std::make_unique<TGlobalHotkeyX11>();
}
