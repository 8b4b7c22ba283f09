#include "quotes/StockInfo.h"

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

void TStockInfo::Assign(const TStockInfo& other) {
  CurOver = other.CurOver;
  CurPrice = other.CurPrice;
  CurChange = other.CurChange;
  QuoteCode = other.QuoteCode;
  OrderPos = other.OrderPos;
  bVisible = other.bVisible;
  StockNum = other.StockNum;
  StockName = other.StockName;
  StockCustomName = other.StockCustomName;
  GetResult = other.GetResult;
  Stale = other.Stale;
  NoTrade = other.NoTrade;
  AlertFiredToday = other.AlertFiredToday;
  GroupId = other.GroupId;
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
