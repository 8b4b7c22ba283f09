/*
 * Converts a key chord to its stored text and back; parsing gives either a complete chord or the
 * empty one, never a half-read one.
 */
#include "model/KeyChord.h"

#include <charconv>

namespace {

bool ParseNumber(const std::string& text, size_t from, size_t to, uint32_t& value) {
  if (from >= to) return false;
  const char* b = text.data() + from;
  const char* e = text.data() + to;
  auto res = std::from_chars(b, e, value);
  // The number must fill the whole range, so "2:65x" and "2: 65" give no key.
  return res.ec == std::errc() && res.ptr == e;
}

}  // namespace

TKeyChord ParseKeyChord(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return {};
  TKeyChord key;
  if (!ParseNumber(text, 0, colon, key.Modifiers) ||
      !ParseNumber(text, colon + 1, text.size(), key.Vk) || key.Modifiers > 15 || key.Vk == 0 ||
      key.Vk > 254)
    return {};
  return key;
}

std::string FormatKeyChord(const TKeyChord& key) {
  if (key.Empty()) return "";
  return std::to_string(key.Modifiers) + ":" + std::to_string(key.Vk);
}
