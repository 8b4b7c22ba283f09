#include "quotes/StockCode.h"

#include <algorithm>
#include <array>

#include "rt/RTText.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool AllDigits(std::string_view s, size_t count) {
  return s.size() == count && std::all_of(s.begin(), s.end(), IsDigit);
}

size_t LeadingLetters(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && IsLetter(s[n])) ++n;
  return n;
}

// One to five letters, then optionally "." and one or two letters (BRK.B, BF.B, HEI.A).
bool IsTicker(std::string_view s) {
  const size_t stem = LeadingLetters(s);
  if (stem < 1 || stem > 5) return false;
  if (stem == s.size()) return true;
  if (s[stem] != '.') return false;
  const std::string_view suffix = s.substr(stem + 1);
  return !suffix.empty() && suffix.size() <= 2 && LeadingLetters(suffix) == suffix.size();
}

constexpr std::array<std::string_view, 3> kHongKongIndices = {"HSI", "HSCEI", "HSTECH"};

TStockCodeInput Accept(TMarket market, std::string code) {
  TStockCodeInput r;
  r.Ok = true;
  r.Market = market;
  r.Code = std::move(code);
  return r;
}

TStockCodeInput Refuse(std::string why) {
  TStockCodeInput r;
  r.Error = std::move(why);
  return r;
}

// The Hong Kong part after "hk": five digits or an index name (any case).
bool HongKongCode(std::string_view rest, std::string& code) {
  if (AllDigits(rest, 5)) {
    code = "hk" + std::string(rest);
    return true;
  }
  const std::string upper = UpperAscii(rest);
  if (std::find(kHongKongIndices.begin(), kHongKongIndices.end(), upper) == kHongKongIndices.end())
    return false;
  code = "hk" + upper;
  return true;
}

}  // namespace

TStockCodeInput ParseStockCode(std::string_view text) {
  const std::string_view s = RTTrimView(text);
  if (s.size() > MaxStockCodeInputChars) return Refuse("代码过长，最多12个字符");
  const bool plain =
      std::all_of(s.begin(), s.end(), [](char c) { return IsDigit(c) || IsLetter(c) || c == '.'; });
  if (s.empty() || !plain) return Refuse(kStockCodeFormsHint);

  if (AllDigits(s, 6)) {
    // 000000 and 999999 name no security (the page has always refused them).
    if (s == "000000" || s == "999999") return Refuse(kStockCodeFormsHint);
    return Accept(TMarket::AShare, std::string(s));
  }
  if (AllDigits(s, 5)) return Accept(TMarket::HongKong, "hk" + std::string(s));
  // An open-end fund: "jj" and six digits, or six digits and ".OF" (either in any case).
  std::string_view fund;
  if (s.size() == 8 && SameTextAscii(s.substr(0, 2), "jj")) fund = s.substr(2);
  if (s.size() == 9 && SameTextAscii(s.substr(6), ".of")) fund = s.substr(0, 6);
  if (AllDigits(fund, 6)) {
    TStockCodeInput r = Accept(TMarket::AShare, "jj" + std::string(fund));
    r.Fund = true;
    return r;
  }

  std::string code;
  const std::string_view head = s.substr(0, 2);
  const std::string_view rest = s.size() > 2 ? s.substr(2) : std::string_view();
  if (SameTextAscii(head, "hk") && HongKongCode(rest, code)) return Accept(TMarket::HongKong, code);
  // A lower-case prefix is always the market's, as the stored codes write it.
  if (head == "hk") return Refuse(kStockCodeFormsHint);
  if (head == "us")
    return IsTicker(rest) ? Accept(TMarket::US, "us" + UpperAscii(rest))
                          : Refuse(kStockCodeFormsHint);
  if (IsTicker(s)) return Accept(TMarket::US, "us" + UpperAscii(s));
  if (SameTextAscii(head, "us") && IsTicker(rest))
    return Accept(TMarket::US, "us" + UpperAscii(rest));
  return Refuse(kStockCodeFormsHint);
}
