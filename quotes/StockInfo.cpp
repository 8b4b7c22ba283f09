#include "quotes/StockInfo.h"

#include <cmath>
#include <cstdlib>

#include "quotes/QuoteText.h"
#include "rt/Market.h"

std::string TStockInfo::RealStock6Num() const {
  if (Market() != TMarket::AShare) return StockNum.substr(2);
  return StockNum.size() < 6 ? StockNum : StockNum.substr(StockNum.size() - 6);
}

std::string TStockInfo::DisplayName() const {
  return StockCustomName.empty() ? QuoteNameText(StockName)
                                 : QuoteNameText(StockCustomName, MaxAliasChars);
}

void TStockInfo::TakeQuote(const TStockInfo& other) {
  CurOver = other.CurOver;
  CurPrice = other.CurPrice;
  CurChange = other.CurChange;
  StockName = other.StockName;
  NoTrade = other.NoTrade;
  QuoteCode = other.QuoteCode;
  Volume = other.Volume;
  Amount = other.Amount;
  TurnoverRate = other.TurnoverRate;
  Amplitude = other.Amplitude;
  LimitUp = other.LimitUp;
  LimitDown = other.LimitDown;
  NavDate = other.NavDate;
}

void TStockInfo::Assign(const TStockInfo& other) {
  TakeQuote(other);
  OrderPos = other.OrderPos;
  bVisible = other.bVisible;
  StockNum = other.StockNum;
  StockCustomName = other.StockCustomName;
  GetResult = other.GetResult;
  Stale = other.Stale;
  AlertFiredToday = other.AlertFiredToday;
  GroupId = other.GroupId;
}

namespace {

// A plain decimal number the quote sources keep (QuoteNumberText), or none.
std::optional<double> PriceValue(const std::string& text) {
  if (text.empty() || text == kNoQuoteNumber) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

// Prices of the A-share exchanges are in cents (funds' and bonds' in tenths of a cent): two
// prices that differ by less than half of that are the same price.
bool SamePrice(double a, double b) {
  return std::fabs(a - b) < 0.0005;
}

}  // namespace

int TStockInfo::LimitState() const {
  if (!GetResult || NoTrade || IsFund() || Market() != TMarket::AShare) return 0;
  const std::optional<double> price = PriceValue(CurPrice);
  if (!price) return 0;
  if (const auto up = PriceValue(LimitUp); up && SamePrice(*price, *up)) return 1;
  if (const auto down = PriceValue(LimitDown); down && SamePrice(*price, *down)) return -1;
  return 0;
}

std::string TShowStockList::LastError() const {
  switch (LastErrorCode) {
    case E_None:
      return "";
    case E_Net:
      return "网络错误";
    case E_NONum:
      return "未找到匹配项";
    case E_Data:
      return "服务端异常";
    case E_Other:
      break;
  }
  return FLastError.empty() ? "未知错误" : FLastError;
}

TStockInfo* TShowStockList::GetStockInfoItem(const std::string& sStockNum) const {
  for (const auto& item : StockList)
    if (item->StockNum == sStockNum) return item.get();
  return nullptr;
}
