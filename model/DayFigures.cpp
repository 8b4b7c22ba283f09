#include "model/DayFigures.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "quotes/QuoteText.h"
#include "quotes/StockInfo.h"

namespace {

// Two decimals, locale-free (the window's process has the user's locale set).
std::string Fixed2(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

std::string WithUnit(const std::string& text, const char* unit) {
  return text.empty() ? kNoQuoteNumber : text + unit;
}

std::string PercentText(const std::string& percent) {
  return percent.empty() || percent == kNoQuoteNumber ? kNoQuoteNumber : percent + "%";
}

}  // namespace

std::string LimitMarkText(const TStockInfo& item) {
  const int state = item.LimitState();
  return state > 0 ? kLimitUpMark : state < 0 ? kLimitDownMark : "";
}

std::string ScaledNumberText(const std::string& number, double unit) {
  if (number.empty() || number == kNoQuoteNumber) return "";
  double v = 0;
  const auto r = std::from_chars(number.data(), number.data() + number.size(), v);
  if (r.ec != std::errc() || r.ptr != number.data() + number.size() || !std::isfinite(v)) return "";
  v *= unit;
  const double magnitude = std::fabs(v);
  // Beyond any real day's figure (the record is broken): not shown as a number.
  if (magnitude >= 1e20) return "";
  if (magnitude < 1e4) return std::to_string(std::llround(v));
  if (magnitude < 1e8) return Fixed2(v / 1e4) + "万";
  return Fixed2(v / 1e8) + "亿";
}

std::string VolumeText(const TStockInfo& item) {
  const bool lots = item.Market() == TMarket::AShare;
  return WithUnit(ScaledNumberText(item.Volume), lots ? "手" : "股");
}

std::string AmountText(const TStockInfo& item) {
  const double unit = item.Market() == TMarket::AShare ? 1e4 : 1.0;
  const std::string text = ScaledNumberText(item.Amount, unit);
  return text.empty() ? kNoQuoteNumber : text;
}

std::string TurnoverText(const TStockInfo& item) {
  return PercentText(item.TurnoverRate);
}

std::string AmplitudeText(const TStockInfo& item) {
  return PercentText(item.Amplitude);
}
