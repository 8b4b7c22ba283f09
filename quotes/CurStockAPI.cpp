#include "quotes/CurStockAPI.h"

#include <algorithm>
#include <stdexcept>

#include "quotes/StockAPI_TX.h"
#include "quotes/StockAPI_XQ.h"
#include "quotes/StockCode.h"
#include "rt/Clock.h"
#include "rt/ScopeGuard.h"
#include "rt/Settings.h"

TCurStockAPI::TCurStockAPI()
    : TCurStockAPI(std::make_unique<TStockAPI_TX>(TQuovixSettings::Current().TencentUrl),
                   std::make_unique<TStockAPI_XQ>()) {}

TCurStockAPI::TCurStockAPI(std::unique_ptr<TBaseAPI> first, std::unique_ptr<TBaseAPI> second) {
  if (!first || !second) throw std::invalid_argument("Error Message TCurStockAPI: missing source");
  FAPIList.push_back(std::move(first));
  FAPIList.push_back(std::move(second));
  for (size_t i = 0; i < FAPIList.size(); ++i)
    FAPILocks.push_back(std::make_unique<std::recursive_mutex>());
}

TCurStockAPI::~TCurStockAPI() = default;

bool TCurStockAPI::IsFetching(const TShowStockList& List) const {
  std::lock_guard<std::mutex> lock(FRunningLock);
  return std::find(FRunning.begin(), FRunning.end(), &List) != FRunning.end();
}

void TCurStockAPI::ShowStockList(TShowStockList& List, TQueryMode QueryMode) {
  {
    std::lock_guard<std::mutex> lock(FRunningLock);
    if (std::find(FRunning.begin(), FRunning.end(), &List) != FRunning.end()) return;
    FRunning.push_back(&List);
  }
  struct TRunningGuard {
    TCurStockAPI& Chain;
    const TShowStockList* Item;
    ~TRunningGuard() {
      std::lock_guard<std::mutex> lock(Chain.FRunningLock);
      std::erase(Chain.FRunning, Item);
    }
  } guard{*this, &List};

  TBaseAPI* first = FAPIList[0].get();
  TBaseAPI* second = FAPIList[1].get();
  std::vector<size_t> order;
  if (QueryMode == QueryCode) {
    order = {0};
  } else if (first->GetErrorCount() > second->GetErrorCount() + 10u) {
    order = {1, 0};
  } else {
    order = {0, 1};
  }

  for (size_t k = 0; k < order.size(); ++k) {
    {
      TBaseAPI* api = FAPIList[order[k]].get();
      std::lock_guard<std::recursive_mutex> sourceLock(*FAPILocks[order[k]]);
      if (!api->CanConeectServer()) continue;
      api->ShowStockList(List, QueryMode);
      if (List.LastErrorCode != E_None) continue;
      List.LastGetTime = TRTClock::Instance().TickCount();
    }
    // The source's lock is let go first: another caller may hold the next one and wait for it.
    if (QueryMode == TimeShow)
      for (size_t next = k + 1; next < order.size(); ++next) AskForTheRest(List, order[next]);
    return;
  }
}

void TCurStockAPI::AskForTheRest(TShowStockList& List, size_t index) {
  // The entries a fetch requests (the first MaxShowStockCount shown) that it did not fill.
  TShowStockList rest;
  rest.ShownGroup = List.ShownGroup;
  rest.FullQuotes = List.FullQuotes;
  std::vector<TStockInfo*> asked;
  int requested = 0;
  for (const auto& item : List.StockList) {
    if (!List.Shows(*item)) continue;
    if (requested++ == MaxShowStockCount) break;
    if (item->GetResult) continue;
    rest.StockList.push_back(std::make_unique<TStockInfo>(*item));
    asked.push_back(item.get());
  }
  if (asked.empty()) return;
  TBaseAPI* api = FAPIList[index].get();
  std::lock_guard<std::recursive_mutex> sourceLock(*FAPILocks[index]);
  if (!api->CanConeectServer()) return;
  api->ShowStockList(rest, TimeShow);
  // The list's own outcome stays the success it had; what the source filled is taken over.
  for (size_t i = 0; i < asked.size(); ++i) {
    const TStockInfo& got = *rest.StockList[i];
    if (!got.GetResult) continue;
    TStockInfo& entry = *asked[i];
    entry.TakeQuote(got);
    entry.GetResult = true;
  }
}

int TCurStockAPI::QuoteDate(TMarket market, std::string& error) {
  std::string errors;
  for (size_t index = 0; index < FAPIList.size(); ++index) {
    std::lock_guard<std::recursive_mutex> sourceLock(*FAPILocks[index]);
    TBaseAPI* api = FAPIList[index].get();
    // The XueQiu source needs its loader (CanConeectServer makes it); Tencent is always asked.
    if (index > 0 && !api->CanConeectServer()) continue;
    std::string reason;
    const int date = api->QuoteDate(market, reason);
    if (date != 0) return date;
    errors += (errors.empty() ? "" : "；") + reason;
  }
  error = errors;
  return 0;
}

std::unique_ptr<TShowStockList> TCurStockAPI::QueryStock(const std::string& StockNum) {
  const TStockCodeInput input = ParseStockCode(StockNum);
  if (!input.Ok) throw std::runtime_error(input.Error);
  std::vector<std::string> candidates;
  if (input.Market == TMarket::AShare && !input.Fund) {
    for (const char* market : {"sh", "sz", "bj"}) candidates.push_back(market + input.Code);
  } else {
    candidates.push_back(input.Code);  // Hong Kong, US and fund codes name one market
  }
  auto list = std::make_unique<TShowStockList>();
  for (const std::string& code : candidates) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = code;
    item->bVisible = true;
    list->StockList.push_back(std::move(item));
  }
  ShowStockList(*list, QueryCode);
  return list;
}
