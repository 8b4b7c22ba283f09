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

namespace {

// The message of the exception being handled; call it from a catch block only.
std::string CurrentErrorText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "未知错误";
  }
}

}  // namespace

void TBaseAPI::RecordCurrentError(TShowStockList& List) {
  List.LastErrorCode = E_Net;
  List.SetLastError(CurrentErrorText());
}

int TBaseAPI::ProbeQuoteDate(const char* Source, const std::function<int()>& Probe,
                             std::string& error) {
  try {
    const int date = Probe();
    if (date == 0) error = std::string("Error Message ") + Source + ": no quote date in the answer";
    return date;
  } catch (...) {
    error = CurrentErrorText();
  }
  return 0;
}
