// The day's trading figures of a row (the full quote record's volume, amount, turnover and
// amplitude) and its limit mark, as the window and --print show them. Market figures, not the
// user's money: the money mask leaves them shown.
#pragma once
#include <string>

class TStockInfo;

// The mark after the name of an A-share at its limit price (TStockInfo::LimitState).
inline constexpr const char* kLimitUpMark = "涨停";
inline constexpr const char* kLimitDownMark = "跌停";

// "涨停", "跌停" or empty.
std::string LimitMarkText(const TStockInfo& item);

// A count or an amount in the units a Chinese quote board uses: below 10,000 as a whole number
// ("8113"), below 10^8 in 万 with two decimals ("1.91万"), else in 亿 ("22.94亿"). Empty for a
// text that is no number.
std::string ScaledNumberText(const std::string& number, double unit = 1.0);

// 成交量: A-shares in lots ("1.91万手", the record counts lots), Hong Kong and US in shares
// ("2136.28万股"); "--" without one (a short record, a fund, the other source).
std::string VolumeText(const TStockInfo& item);
// 成交额 in the market's currency: A-shares from 万元 ("22.94亿"), Hong Kong and US from the
// currency ("101.73亿"); "--" without one.
std::string AmountText(const TStockInfo& item);
// 换手率 and 振幅: the service's percent with "%" ("0.15%"); "--" without one.
std::string TurnoverText(const TStockInfo& item);
std::string AmplitudeText(const TStockInfo& item);
