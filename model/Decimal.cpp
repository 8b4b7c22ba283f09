/*
 * Turns decimal text into scaled integers, rounds and adds them, and writes them back as text.
 * Typed text needs PlainNumberText first, because ParseDec4 takes ASCII only and rejects
 * separators and blanks. RoundedFigure and AddFigures report a result that does not fit as
 * kOverflowFigure, which FormatMoney and FormatRate test before they format. The writers split off
 * the sign through Magnitude and work on unsigned digits.
 */
#include "model/Decimal.h"

#include <algorithm>
#include <cstdio>

#include "rt/RTText.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// "1234567" -> "1,234,567".
std::string GroupThousands(const std::string& digits) {
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // A comma goes where the digits still to come are a multiple of three: with n = 7, before i =
    // 1 and i = 4.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

uint64_t Magnitude(int64_t v) {
  // Subtracting as unsigned gives INT64_MIN its magnitude 2^63, where negating the signed value
  // would overflow.
  return v < 0 ? static_cast<uint64_t>(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// The user's text with full-width forms as ASCII and the blanks around it removed.
std::string NormaliseInput(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // U+FF01..U+FF5E are the full-width forms of '!'..'~' (EF BC 81 .. EF BD 9E).
    if (b == 0xEF && i + 2 < text.size()) {
      const auto b1 = static_cast<unsigned char>(text[i + 1]);
      const auto b2 = static_cast<unsigned char>(text[i + 2]);
      if (b1 == 0xBC && b2 >= 0x81 && b2 <= 0xBF) {
        // The full-width 1 ends in byte 0x91, 16 past 0x81, and 16 past '!' is '1'.
        out += static_cast<char>(b2 - 0x81 + '!');
        i += 3;
        continue;
      }
      // The same run of characters goes on under the next middle byte: 0xBF above gave '_', and
      // 0x80 here gives '`'.
      if (b1 == 0xBD && b2 >= 0x80 && b2 <= 0x9E) {
        out += static_cast<char>(b2 - 0x80 + '`');
        i += 3;
        continue;
      }
    }
    // U+3000, the ideographic space, counts as a blank.
    if (b == 0xE3 && text.substr(i, 3) == "\xE3\x80\x80") {
      out += ' ';
      i += 3;
      continue;
    }
    out += text[i++];
  }
  return RTTrim(out);
}

// The whole part without its thousands separators, when they stand between groups of three
// digits ("1,340" -> "1340"); text with misplaced separators stays as it is (and is then no
// number).
std::string DropThousands(const std::string& text) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  if (whole.find(',') == std::string::npos) return text;
  // The sign stays out of the count, so "-123,456" has a first group of three.
  const size_t start = !whole.empty() && (whole[0] == '-' || whole[0] == '+') ? 1 : 0;
  std::string digits = whole.substr(0, start);
  size_t group = 0;
  bool first = true;
  // Runs one step past the end so that the last group is checked like those closed by a comma:
  // "1,34" fails there with group = 2.
  for (size_t i = start; i <= whole.size(); ++i) {
    if (i == whole.size() || whole[i] == ',') {
      if (group == 0 || group > 3 || (!first && group != 3)) return text;
      first = false;
      group = 0;
      continue;
    }
    ++group;
    digits += whole[i];
  }
  return digits + (dot == std::string::npos ? "" : text.substr(dot));
}

}  // namespace

TCurrency CurrencyOfStockNum(std::string_view stockNum) {
  switch (MarketOfStockNum(stockNum)) {
    case TMarket::HongKong:
      return TCurrency::HKD;
    case TMarket::US:
      return TCurrency::USD;
    case TMarket::AShare:
      break;
  }
  return TCurrency::CNY;
}

const char* CurrencyCode(TCurrency currency) {
  switch (currency) {
    case TCurrency::HKD:
      return "HKD";
    case TCurrency::USD:
      return "USD";
    case TCurrency::CNY:
      break;
  }
  return "CNY";
}

std::optional<int64_t> ParseDec4(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t whole = 0;
  size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
    whole = whole * 10 + (text[i] - '0');
    // Testing after each digit keeps whole from overflowing however long the text is; 10^11 itself
    // still passes.
    if (whole > kMaxDec4Whole) return std::nullopt;
  }
  int64_t frac = 0;
  int fracDigits = 0;
  bool roundUp = false;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
      if (fracDigits < 4) {
        frac = frac * 10 + (text[i] - '0');
        ++fracDigits;
      } else if (fracDigits == 4) {
        roundUp = text[i] >= '5';  // only the fifth decimal decides: half away from zero
        // Later decimals are skipped but still have to be digits.
        ++fracDigits;
      }
    }
  }
  // One digit on either side of the point is enough: ".5" and "5." pass, "." does not. A leftover
  // character rejects the text.
  if (digits == 0 || i != text.size()) return std::nullopt;
  // Fills up to four places: "1.5" leaves frac at 5, which becomes 5000.
  for (int k = std::min(fracDigits, 4); k < 4; ++k) frac *= 10;
  // A carry runs into the whole part by itself: "0.99995" gives 0 + 9999 + 1 = 10000, which is 1.
  const int64_t magnitude = whole * kDec4 + frac + (roundUp ? 1 : 0);
  return negative ? -magnitude : magnitude;
}

int64_t RoundHalfAway(__int128 n, int64_t divisor) {
  const bool negative = n < 0;
  const __int128 m = negative ? -n : n;
  // Division truncates, so half the divisor is added to the magnitude: 1250 by 100 gives 1300 /
  // 100 = 13, and -1250 gives -13.
  const __int128 q = (m + divisor / 2) / divisor;  // divisor / 2 is exact for even divisors
  return static_cast<int64_t>(negative ? -q : q);
}

int64_t RoundedFigure(__int128 n, int64_t divisor) {
  constexpr __int128 kLimit = INT64_MAX;
  // The quotient's magnitude exceeds kLimit exactly when |n| rounds to more than it.
  const __int128 m = n < 0 ? -n : n;
  // Has to come before RoundHalfAway, whose cast to 64 bits would lose the high part. The second
  // test catches a quotient that fits but would round up past the limit.
  if (m / divisor > kLimit || (m / divisor == kLimit && (m % divisor) * 2 >= divisor))
    return kOverflowFigure;
  return RoundHalfAway(n, divisor);
}

int64_t AddFigures(int64_t a, int64_t b) {
  int64_t sum = 0;
  // The operands are tested first because kOverflowFigure plus a positive number fits in 64 bits
  // and would pass as an ordinary sum.
  if (a == kOverflowFigure || b == kOverflowFigure || __builtin_add_overflow(a, b, &sum))
    return kOverflowFigure;
  return sum;  // INT64_MIN itself is kOverflowFigure as well
}

std::string FormatMoney(int64_t cents, bool plusSign) {
  if (cents == kOverflowFigure) return kOverflowText;
  const uint64_t m = Magnitude(cents);
  char frac[4];
  std::snprintf(frac, sizeof frac, "%02u", static_cast<unsigned>(m % 100));
  const std::string sign = cents < 0 ? "-" : (plusSign && cents > 0 ? "+" : "");
  return sign + GroupThousands(std::to_string(m / 100)) + "." + frac;
}

std::string FormatRate(int64_t basisPoints) {
  // Tested here too, so that the overflow text gets no "%".
  if (basisPoints == kOverflowFigure) return kOverflowText;
  return FormatMoney(basisPoints, true) + "%";
}

std::string FormatQuantity(int64_t quantity) {
  const std::string plain = Dec4Text(quantity);
  const size_t dot = plain.find('.');
  const size_t start = plain[0] == '-' ? 1 : 0;
  // Without a point, dot is npos and the count stays huge, so substr takes the whole rest.
  return plain.substr(0, start) + GroupThousands(plain.substr(start, dot - start)) +
         (dot == std::string::npos ? "" : plain.substr(dot));
}

std::string Dec4Text(int64_t value) {
  const uint64_t m = Magnitude(value);
  std::string text = (value < 0 ? "-" : "") + std::to_string(m / kDec4);
  uint64_t frac = m % kDec4;
  // Past this return frac has a nonzero digit, so stripping the zeros stops before f is empty.
  if (frac == 0) return text;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04u", static_cast<unsigned>(frac));
  std::string f = buf;
  while (f.back() == '0') f.pop_back();
  return text + "." + f;
}

std::string Dec4Fixed(int64_t value, int decimals) {
  // Indexed by decimals: how many 10^-4 units one step of the last shown place is worth.
  static constexpr int64_t kPow[] = {10000, 1000, 100, 10, 1};
  decimals = std::clamp(decimals, 0, 4);
  // Rounding before the split lets a carry reach the whole part: 9999 at two decimals becomes 100,
  // shown as "1.00".
  const int64_t scaled = RoundHalfAway(value, kPow[decimals]);
  const uint64_t m = Magnitude(scaled);
  uint64_t unit = 1;
  for (int k = 0; k < decimals; ++k) unit *= 10;
  // The sign comes from the rounded value, so -49 at two decimals shows "0.00" without a minus.
  std::string text = (scaled < 0 ? "-" : "") + std::to_string(m / unit);
  if (decimals == 0) return text;
  std::string frac = std::to_string(m % unit);
  return text + "." + std::string(static_cast<size_t>(decimals) - frac.size(), '0') + frac;
}

std::string PlainNumberText(std::string_view text) {
  // Full-width commas and points must be ASCII before DropThousands looks for them.
  return DropThousands(NormaliseInput(text));
}
