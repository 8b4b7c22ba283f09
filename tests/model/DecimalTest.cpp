// The exact decimal numbers and money texts: reading a service's decimal text, and the texts
// of money, quantities and stored values.
#include "model/Decimal.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(Decimal, FormatsShowSeparatorsAndOnlyTheDecimalsThereAre) {
  EXPECT_EQ(FormatMoney(0), "0.00");
  EXPECT_EQ(FormatMoney(-5), "-0.05");
  EXPECT_EQ(FormatMoney(123456789), "+1,234,567.89");
  EXPECT_EQ(FormatMoney(100000, false), "1,000.00");
  EXPECT_EQ(FormatMoney(INT64_MIN + 1), "-92,233,720,368,547,758.07");
  EXPECT_EQ(FormatQuantity(3752), "0.3752");
  EXPECT_EQ(FormatQuantity(10000000), "1,000");
  EXPECT_EQ(FormatQuantity(123455000), "12,345.5");
  EXPECT_EQ(Dec4Text(-1), "-0.0001");
  EXPECT_EQ(Dec4Fixed(-99641, 3), "-9.964");
  EXPECT_EQ(Dec4Fixed(5, 3), "0.001");
  EXPECT_EQ(ParseDec4("1342.25"), 13422500);
  EXPECT_EQ(ParseDec4("-0.00005"), -1);  // a fifth decimal rounds half away from zero
  EXPECT_EQ(ParseDec4("+3"), 30000);
  for (const char* bad : {"", "-", ".", "--", "1e-07", "1,000", "100000000001", " 1"})
    EXPECT_FALSE(ParseDec4(bad)) << bad;
}

}  // namespace
