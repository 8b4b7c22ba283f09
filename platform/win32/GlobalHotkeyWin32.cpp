// The global hotkey on Windows: RegisterHotKey on a message-only window of this thread; the
// WM_HOTKEY messages arrive through Qt's event loop and a native event filter.
#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include "platform/GlobalHotkey.h"

namespace {

constexpr int kHotkeyId = 0x5158;  // any id in 0x0000..0xBFFF, unique in this program

class TGlobalHotkeyWin32 : public IGlobalHotkey, public QAbstractNativeEventFilter {
 public:
  TGlobalHotkeyWin32() {
    if (QCoreApplication::instance() != nullptr)
      QCoreApplication::instance()->installNativeEventFilter(this);
    FWindow = CreateWindowExW(0, L"STATIC", L"QuovixHotkey", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  }
  ~TGlobalHotkeyWin32() override {
    Unregister();
    if (FWindow != nullptr) DestroyWindow(FWindow);
    if (QCoreApplication::instance() != nullptr)
      QCoreApplication::instance()->removeNativeEventFilter(this);
  }

  bool Register(uint32_t modifiers, uint32_t vk) override {
    Unregister();
    if (modifiers + vk == 0) return true;
    if (FWindow == nullptr || vk == 0 || vk > 0xFE) return false;
    if (!RegisterHotKey(FWindow, kHotkeyId, (modifiers & 0x0F) | MOD_NOREPEAT, vk)) return false;
    FVk = vk;
    FRegistered = true;
    return true;
  }

  void Unregister() override {
    if (FRegistered) UnregisterHotKey(FWindow, kHotkeyId);
    FRegistered = false;
    FVk = 0;
  }

  void SetHandler(Handler handler) override { FHandler = std::move(handler); }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "windows_generic_MSG" || message == nullptr) return false;
    const MSG* m = static_cast<const MSG*>(message);
    if (m->message != WM_HOTKEY || m->hwnd != FWindow || m->wParam != kHotkeyId) return false;
    if (FHandler) FHandler(FVk);
    return true;
  }

 private:
  HWND FWindow = nullptr;
  bool FRegistered = false;
  uint32_t FVk = 0;
  Handler FHandler;
};

}  // namespace

std::unique_ptr<IGlobalHotkey> CreateGlobalHotkey() {
  return std::make_unique<TGlobalHotkeyWin32>();
}

// Windows has one kind of global key: RegisterHotKey; the action's name is for portals only.
std::unique_ptr<IGlobalHotkey> CreateGlobalHotkey(const std::string& /*actionId*/,
                                                  const std::string& /*description*/) {
  return CreateGlobalHotkey();
}

// Windows takes the virtual-key codes as they are; no key symbol is needed.
unsigned long KeySymForVirtualKey(uint32_t vk) {
  return vk;
}
