#include "quotes/BaseAPI.h"

#include <exception>

void TBaseAPI::InnerShowStockList(TShowStockList& /*List*/, TQueryMode /*QueryMode*/) {}

int TBaseAPI::QuoteDate(TMarket /*market*/, std::string& error) {
  error = "Error Message QuoteDate: the source stamps no quote dates";
  return 0;
}

void TBaseAPI::ShowStockList(TShowStockList& List, TQueryMode QueryMode) {
  List.LastErrorCode = E_Other;
  List.SetLastError("未知错误");
  for (auto& item : List.StockList) {
    item->GetResult = false;
    item->NoTrade = false;
  }

  // Every attempt that returns counts twice; success or a "no such code" answer resets it.
  ++FGetErrorCount;
  try {
    InnerShowStockList(List, QueryMode);
  } catch (...) {
    // Sources catch their own errors; this is the last line that keeps the chain alive.
    RecordCurrentError(List);
  }
  ++FGetErrorCount;

  if (List.LastErrorCode == E_NONum) {
    FGetErrorCount = 0;
    return;
  }
  for (const auto& item : List.StockList) {
    if (item->GetResult) {
      FGetErrorCount = 0;
      List.LastErrorCode = E_None;
      return;
    }
  }
}

std::string TBaseAPI::JoinRequestedCodes(
    const TShowStockList& List, const std::function<std::string(const std::string&)>& Piece) {
  std::string codes;
  int count = 0;
  for (const auto& item : List.StockList) {
    if (!List.Shows(*item)) continue;
    if (count == MaxShowStockCount) break;
    if (count > 0) codes += ',';
    codes += Piece(item->StockNum);
    ++count;
  }
  return codes;
}

void TBaseAPI::RecordCurrentError(TShowStockList& List) {
  List.LastErrorCode = E_Net;
  try {
    throw;
  } catch (const std::exception& e) {
    List.SetLastError(e.what());
  } catch (...) {
    List.SetLastError("未知错误");
  }
}
