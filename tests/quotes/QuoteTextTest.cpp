// Names and numbers from a quote service, cleaned before they are shown or stored.
#include "quotes/QuoteText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(QuoteText, RealNamesPassUnchanged) {
  for (const char* name : {"贵州茅台", "*ST海润", "ST 康美", "中证A500", "万科Ａ", "平安银行",
                           "上证指数", "A", "N 华虹", "XD 招商银", "深证成指1234567890"}) {
    EXPECT_EQ(QuoteNameText(name), name);
  }
}

TEST(QuoteText, NamesLoseMarkupControlsAndLength) {
  struct TCase {
    std::string Raw, Want;
  };
  const TCase cases[] = {
      {"A<br>B<br>C", "ABC"},
      {"<b>茅台</b><BR/>", "茅台"},
      {"1 < 2 > 0", "1  0"},
      {"茅\n台\r\t酒\x7F", "茅台酒"},
      {"\xC2\x85"
       "A\xE2\x80\xA8"
       "B\xE2\x80\xAE"
       "C",
       "ABC"},                                          // NEL, LS, RLO
      {"  \xE3\x80\x80贵州茅台 \xC2\xA0", "贵州茅台"},  // ideographic, no-break space
      {"\xFF茅台", "\xEF\xBF\xBD茅台"},                 // a stray byte
      {Repeat("长", 16), Repeat("长", 16)},
      {Repeat("长", 17), Repeat("长", 15) + "…"},
      {Repeat("长", 5000), Repeat("长", 15) + "…"},
      {Repeat("x", 14) + " <br> yz", Repeat("x", 14) + "…"},  // no blank before "…"
      {"<br>", ""},
      {"", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Raw.substr(0, 40));
    EXPECT_EQ(QuoteNameText(c.Raw), c.Want);
  }
}

TEST(QuoteText, NumbersThatAreNotPlainFiniteDecimalsShowAsDashes) {
  for (const char* real :
       {"1342.25", "-0.14", "+0.5", "0", "3016.48000000001", "1e-07", "-1.23456789012345e-100"}) {
    EXPECT_EQ(QuoteNumberText(real), real);
  }
  for (const std::string& bad :
       {std::string(""), std::string("inf"), std::string("-nan"), std::string("1e999"),
        std::string("1<br>2"), std::string("0x1A"), std::string("12 34"), std::string("--"),
        std::string(25, '9'), std::string(5000, '1')}) {
    EXPECT_EQ(QuoteNumberText(bad), "--") << bad.substr(0, 30);
  }
}

}  // namespace
