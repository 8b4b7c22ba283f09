// A quote source for window tests: answers from a table that the test edits and counts its
// fetches.
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quotes/BaseAPI.h"
#include "quotes/CurStockAPI.h"

struct TQuote {
  std::string Name, Price, ZF;
  // The full record's day figures (given only to a fetch that asks for the full records, as
  // the Tencent source does) and a fund's value date.
  std::string Volume = {}, Amount = {}, Turnover = {}, Amplitude = {}, LimitUp = {}, LimitDown = {},
              NavDate = {};
};

class TScriptedSource : public TBaseAPI {
 public:
  std::map<std::string, TQuote> Quotes;
  int Fetches = 0;
  std::vector<std::string> LastCodes;  // the visible entries of the last fetch
  bool LastFull = false;               // whether the last fetch asked for the full records
  std::function<void()> DuringFetch;
  // The date its markets' latest quotes carry (yyyymmdd; 0: none), and the probes asked.
  std::atomic<int> QuoteYmd{0};
  std::atomic<int> DateProbes{0};

  int QuoteDate(TMarket, std::string& error) override {
    ++DateProbes;
    if (QuoteYmd == 0) error = "no quote date scripted";
    return QuoteYmd;
  }

 protected:
  void InnerShowStockList(TShowStockList& List, TQueryMode) override {
    ++Fetches;
    LastFull = List.FullQuotes;
    LastCodes.clear();
    for (const auto& s : List.StockList)
      if (s->bVisible) LastCodes.push_back(s->StockNum);
    if (DuringFetch) DuringFetch();
    for (auto& s : List.StockList) {
      auto it = Quotes.find(s->StockNum);
      if (!s->bVisible || it == Quotes.end()) continue;
      s->StockName = it->second.Name;
      s->CurPrice = it->second.Price;
      s->CurOver = it->second.ZF;
      s->NavDate = it->second.NavDate;
      const bool full = List.FullQuotes;
      const TQuote& q = it->second;
      s->Volume = full ? q.Volume : "";
      s->Amount = full ? q.Amount : "";
      s->TurnoverRate = full ? q.Turnover : "";
      s->Amplitude = full ? q.Amplitude : "";
      s->LimitUp = full ? q.LimitUp : "";
      s->LimitDown = full ? q.LimitDown : "";
      s->GetResult = true;
    }
    if (Quotes.empty()) List.LastErrorCode = E_Data;
  }
};

// A source chain whose first source is scripted with the two default indices' quotes; First
// receives that source.
inline std::unique_ptr<TCurStockAPI> MakeScriptedChain(TScriptedSource*& First) {
  auto first = std::make_unique<TScriptedSource>();
  First = first.get();
  First->Quotes = {{"sh000001", {"上证指数", "3050.12", "-0.39"}},
                   {"sz399001", {"深证成指", "9532.77", "1.05"}}};
  return std::make_unique<TCurStockAPI>(std::move(first), std::make_unique<TScriptedSource>());
}
