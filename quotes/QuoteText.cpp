#include "quotes/QuoteText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code points of text; each byte that does not start a well-formed sequence gives U+FFFD.
std::vector<char32_t> Decode(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      len = 1;
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    }
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      ok = (d & 0xC0) == 0x80;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

void Encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Characters that change how the text around them is laid out rather than showing.
bool IsLayoutControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

bool IsBlank(char32_t cp) {
  return cp == ' ' || cp == 0xA0 || cp == 0x3000;
}

}  // namespace

std::string QuoteNameText(std::string_view raw, size_t maxChars) {
  const std::vector<char32_t> in = Decode(raw);
  std::vector<char32_t> kept;
  kept.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const char32_t cp = in[i];
    if (cp == '<') {
      // A tag runs to the next ">"; a "<" without one is dropped alone.
      size_t end = i + 1;
      while (end < in.size() && in[end] != '>' && in[end] != '<') ++end;
      if (end < in.size() && in[end] == '>') i = end;
      continue;
    }
    if (cp == '>' || IsLayoutControl(cp)) continue;
    kept.push_back(cp);
  }
  size_t b = 0, e = kept.size();
  while (b < e && IsBlank(kept[b])) ++b;
  while (e > b && IsBlank(kept[e - 1])) --e;
  const bool cut = e - b > maxChars;
  if (cut) e = b + (maxChars > 0 ? maxChars - 1 : 0);
  while (cut && e > b && IsBlank(kept[e - 1])) --e;
  std::string out;
  for (size_t i = b; i < e; ++i) Encode(kept[i], out);
  if (cut) out += "…";
  return out;
}

namespace {

// The value of four hex digits at text[at], or -1.
int HexQuad(std::string_view text, size_t at) {
  if (at + 4 > text.size()) return -1;
  int value = 0;
  for (size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// The escape "\uXXXX" at text[at]: its value, or -1.
int EscapeAt(std::string_view text, size_t at) {
  if (at + 1 >= text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  return HexQuad(text, at + 2);
}

}  // namespace

std::string DecodeUnicodeEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const int unit = EscapeAt(text, i);
    if (unit < 0) {
      out += text[i++];
      continue;
    }
    i += 6;
    char32_t cp = static_cast<char32_t>(unit);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const int low = EscapeAt(text, i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
             (static_cast<char32_t>(low) - 0xDC00);
        i += 6;
      } else {
        cp = kReplacement;
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      cp = kReplacement;
    }
    Encode(cp, out);
  }
  return out;
}

std::string QuoteNumberText(std::string_view raw) {
  if (raw.empty() || raw.size() > MaxQuoteNumberChars) return kNoQuoteNumber;
  // Only these characters: from_chars alone would also take "inf", "nan" and hex digits.
  if (raw.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return kNoQuoteNumber;
  std::string_view digits = raw;
  if (digits.front() == '+') digits.remove_prefix(1);
  double value = 0;
  const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (res.ec != std::errc() || res.ptr != digits.data() + digits.size() || !std::isfinite(value))
    return kNoQuoteNumber;
  return std::string(raw);
}
