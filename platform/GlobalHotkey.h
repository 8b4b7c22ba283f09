// A global hotkey: a key that reaches the program whichever window has the keyboard.
// Keys are given as Windows virtual-key codes (112..123 are F1..F12), the form the
// configuration stores; modifiers as the Windows MOD_ bits (MOD_ALT 1, MOD_CONTROL 2,
// MOD_SHIFT 4, MOD_WIN 8).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IGlobalHotkey {
 public:
  using Handler = std::function<void(uint32_t vk)>;
  virtual ~IGlobalHotkey() = default;
  // Drops the current key, then takes this one unless modifiers + vk is 0. False when the
  // key is unknown, held by another program or there is no display; nothing is reported.
  virtual bool Register(uint32_t modifiers, uint32_t vk) = 0;
  virtual void Unregister() = 0;
  // Called on the user-interface thread with the virtual-key code of each press.
  virtual void SetHandler(Handler handler) = 0;
};

// Needs a running QCoreApplication (presses arrive through its event loop).
// The X key grab alone.
std::unique_ptr<IGlobalHotkey> CreateGlobalHotkey();
// The desktop's global-shortcuts portal where the session bus offers it, the action
// registered as actionId with its description and the chosen key as the preferred trigger;
// the X key grab when the portal is missing or refuses. Only one of the two is held at a
// time, so one press fires once.
std::unique_ptr<IGlobalHotkey> CreateGlobalHotkey(const std::string& actionId,
                                                  const std::string& description);
