// The stored form of the show/hide key: "<modifiers>:<vk>", the Windows MOD_ bits (MOD_ALT 1,
// MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8) and a Windows virtual-key code as decimal numbers;
// an empty text means no key.
#pragma once
#include <cstdint>
#include <string>

struct TShowHideKey {
  uint32_t Modifiers = 0;
  uint32_t Vk = 0;
  bool Empty() const { return Vk == 0; }
  bool operator==(const TShowHideKey&) const = default;
};

// The key of a stored text; no key for an empty text or one that is not of the stored form
// (modifiers 0..15, key code 1..254).
TShowHideKey ParseShowHideKey(const std::string& text);
// The stored text of a key; "" for no key.
std::string FormatShowHideKey(const TShowHideKey& key);
