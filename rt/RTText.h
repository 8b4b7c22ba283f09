// Text helpers of the whole program: trimming, ASCII case folding and reading whole numbers.
// Byte-wise: UTF-8 text passes through unchanged apart from the ASCII letters and blanks.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Trims blanks and control characters (bytes <= 0x20) from both ends.
std::string RTTrim(std::string_view s);
std::string_view RTTrimView(std::string_view s);

// ASCII case folding; other bytes (UTF-8 included) stay as they are.
inline char LowerAsciiChar(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
// The number of characters of UTF-8 text, or -1 when it is not valid UTF-8 (a stray or
// missing continuation byte, a sequence cut at the end).
int RTUtf8Length(std::string_view s);
std::string LowerAscii(std::string_view s);
std::string UpperAscii(std::string_view s);
// Equal but for the case of ASCII letters.
bool SameTextAscii(std::string_view a, std::string_view b);

// A whole decimal number: an optional sign and digits only (no blanks, no fraction), within
// the type's range; anything else gives the fallback.
int ParseIntOr(std::string_view text, int fallback);
int64_t ParseInt64Or(std::string_view text, int64_t fallback);

// The text for a markup reader (Pango, HTML): "&", "<" and ">" as "&amp;", "&lt;", "&gt;".
std::string RTEscapeMarkup(std::string_view s);
