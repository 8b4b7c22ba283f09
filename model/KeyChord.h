// A key chord (the show/hide key, the money key, the group key) and its stored form:
// "<modifiers>:<vk>", the Windows MOD_ bits (MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8)
// and a Windows virtual-key code as decimal numbers; an empty text means no key.
#pragma once
#include <cstdint>
#include <string>

struct TKeyChord {
  uint32_t Modifiers = 0;
  uint32_t Vk = 0;
  bool Empty() const { return Vk == 0; }
  bool operator==(const TKeyChord&) const = default;
};

// The key of a stored text; no key for an empty text or one that is not of the stored form
// (modifiers 0..15, key code 1..254).
TKeyChord ParseKeyChord(const std::string& text);
// The stored text of a key; "" for no key.
std::string FormatKeyChord(const TKeyChord& key);
