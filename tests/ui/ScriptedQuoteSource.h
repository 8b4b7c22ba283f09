// A quote source for window tests: answers from a table that the test edits and counts its
// fetches.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "quotes/BaseAPI.h"

struct TQuote {
  std::string Name, Price, ZF;
};

class TScriptedSource : public TBaseAPI {
 public:
  std::map<std::string, TQuote> Quotes;
  int Fetches = 0;
  std::function<void()> DuringFetch;

 protected:
  void InnerShowStockList(TShowStockList& List, TQueryMode) override {
    ++Fetches;
    if (DuringFetch) DuringFetch();
    for (auto& s : List.StockList) {
      auto it = Quotes.find(s->StockNum);
      if (!s->bVisible || it == Quotes.end()) continue;
      s->StockName = it->second.Name;
      s->CurPrice = it->second.Price;
      s->CurOver = it->second.ZF;
      s->GetResult = true;
    }
    if (Quotes.empty()) List.LastErrorCode = E_Data;
  }
};
