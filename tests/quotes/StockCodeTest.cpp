// The code forms of the settings page's code field: every accepted form and what it stores,
// and the refused ones with their message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quotes/StockCode.h"

namespace {

struct TFormCase {
  std::string Text;
  TMarket Market;
  std::string Code;
};

}  // namespace

TEST(StockCode, AcceptedFormsAndWhatTheyStore) {
  const std::vector<TFormCase> cases = {
      // A-shares and A-share indices: six digits, the market comes from the lookup.
      {"600519", TMarket::AShare, "600519"},
      {"000001", TMarket::AShare, "000001"},
      {"399001", TMarket::AShare, "399001"},
      {"430047", TMarket::AShare, "430047"},
      {" 600519\t", TMarket::AShare, "600519"},
      // Hong Kong: five digits, "hk" in any case, the three indices in any case.
      {"00700", TMarket::HongKong, "hk00700"},
      {"09988", TMarket::HongKong, "hk09988"},
      {"hk00700", TMarket::HongKong, "hk00700"},
      {"HK00700", TMarket::HongKong, "hk00700"},
      {"Hk00005", TMarket::HongKong, "hk00005"},
      {"hkHSI", TMarket::HongKong, "hkHSI"},
      {"hkhsi", TMarket::HongKong, "hkHSI"},
      {"HKHSI", TMarket::HongKong, "hkHSI"},
      {"hkHSCEI", TMarket::HongKong, "hkHSCEI"},
      {"hkHSTECH", TMarket::HongKong, "hkHSTECH"},
      {"hkhstech", TMarket::HongKong, "hkHSTECH"},
      // US: tickers in any case, stored upper-case, with or without "us".
      {"AAPL", TMarket::US, "usAAPL"},
      {"aapl", TMarket::US, "usAAPL"},
      {"A", TMarket::US, "usA"},
      {"GOOGL", TMarket::US, "usGOOGL"},
      {"BRK.B", TMarket::US, "usBRK.B"},
      {"brk.b", TMarket::US, "usBRK.B"},
      {"HEI.A", TMarket::US, "usHEI.A"},
      {"usAAPL", TMarket::US, "usAAPL"},
      {"usaapl", TMarket::US, "usAAPL"},
      {"usBRK.B", TMarket::US, "usBRK.B"},
      {"USAAPL", TMarket::US, "usAAPL"},  // six letters are no ticker: "US" is the prefix
      // The US indices.
      {"usDJI", TMarket::US, "usDJI"},
      {"usIXIC", TMarket::US, "usIXIC"},
      {"usINX", TMarket::US, "usINX"},
      {"usinx", TMarket::US, "usINX"},
      {"INX", TMarket::US, "usINX"},
      // A whole ticker wins over an upper-case prefix: US Bancorp, AMTD Digital.
      {"USB", TMarket::US, "usUSB"},
      {"HKD", TMarket::US, "usHKD"},
      // A lower-case "us" is the prefix.
      {"usb", TMarket::US, "usB"},
      {"usUSB", TMarket::US, "usUSB"},
  };
  for (const TFormCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const TStockCodeInput r = ParseStockCode(c.Text);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Market, c.Market);
    EXPECT_EQ(r.Code, c.Code);
    EXPECT_EQ(r.Error, "");
    // A stored Hong Kong or US code reads back as itself: the lookup parses it again.
    if (c.Market != TMarket::AShare) {
      const TStockCodeInput again = ParseStockCode(r.Code);
      EXPECT_TRUE(again.Ok);
      EXPECT_EQ(again.Code, r.Code);
      EXPECT_EQ(again.Market, c.Market);
    }
  }
}

TEST(StockCode, RefusedFormsSayWhy) {
  const std::string forms = kStockCodeFormsHint;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", forms},
      {"   ", forms},
      {"000000", forms},  // no security; the page has always refused these two
      {"999999", forms},
      {"6005", forms},
      {"0070", forms},
      {"6005191", forms},
      {"6005x1", forms},
      {"sh600519", forms},  // A-shares are typed as six digits; the lookup finds the market
      {"hk0070", forms},
      {"hk007000", forms},
      {"hkHSX", forms},
      {"hk", forms},
      {"us", forms},
      {"hkd", forms},  // a lower-case prefix is the market's
      {"usb.bbb", forms},
      {"usABCDEF", forms},
      {"ABCDEF", forms},
      {"BRK.", forms},
      {"BRK.BBB", forms},
      {"BRK.B.N", forms},
      {".INX", forms},
      {"AAPL1", forms},
      {"BRK-B", forms},
      {"AA PL", forms},
      {"贵州茅台", forms},
      {"600519;", forms},
      {std::string("6005\0"
                   "19",
                   7),
       forms},
      {"\x1b[31mAAPL", forms},
      {"ABCDEFGHIJKLM", "代码过长，最多12个字符"},
      {std::string(5000, '6'), "代码过长，最多12个字符"},
  };
  for (const auto& [text, why] : cases) {
    SCOPED_TRACE(text);
    const TStockCodeInput r = ParseStockCode(text);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, why);
    EXPECT_EQ(r.Code, "");
  }
}
