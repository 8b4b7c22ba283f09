// The markets a watch-list entry can belong to, told by the market prefix of its stored code
// (StockNum): "sh"/"sz"/"bj" + six digits for the Shanghai, Shenzhen and Beijing exchanges,
// "hk" + five digits or an index name for Hong Kong, "us" + a ticker or an index name for the
// US exchanges.
#pragma once
#include <array>
#include <string_view>

enum class TMarket { AShare = 0, HongKong = 1, US = 2 };
inline constexpr int kMarketCount = 3;
// One flag per market, indexed by the market's value.
using TMarketFlags = std::array<bool, kMarketCount>;
inline constexpr TMarketFlags kAllMarkets{true, true, true};

// The market of a stored code; a code without a known prefix counts as an A-share (codes
// stored by earlier builds are all A-shares).
inline TMarket MarketOfStockNum(std::string_view stockNum) {
  const std::string_view prefix = stockNum.substr(0, 2);
  if (prefix == "hk") return TMarket::HongKong;
  if (prefix == "us") return TMarket::US;
  return TMarket::AShare;
}

// Whether a stored code names an open-end fund, "jj" + six digits (jj000001): a mainland fund
// priced once a day by its official net value. Fund entries belong to the A-share market
// (MarketOfStockNum): their days and clock are Shanghai's.
inline bool IsFundStockNum(std::string_view stockNum) {
  if (stockNum.size() != 8 || stockNum.substr(0, 2) != "jj") return false;
  for (char c : stockNum.substr(2))
    if (c < '0' || c > '9') return false;
  return true;
}

// The market's short Chinese name as the window shows it: "A股", "港股", "美股".
inline const char* MarketName(TMarket market) {
  switch (market) {
    case TMarket::HongKong:
      return "港股";
    case TMarket::US:
      return "美股";
    case TMarket::AShare:
      break;
  }
  return "A股";
}
