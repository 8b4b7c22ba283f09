#include "quotes/CurStockAPI.h"

#include <algorithm>
#include <stdexcept>

#include "quotes/StockAPI_TX.h"
#include "quotes/StockAPI_XQ.h"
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
}

TCurStockAPI::~TCurStockAPI() = default;

bool TCurStockAPI::IsFetching(const TShowStockList& List) const {
  return std::find(FRunning.begin(), FRunning.end(), &List) != FRunning.end();
}

void TCurStockAPI::ShowStockList(TShowStockList& List, TQueryMode QueryMode) {
  if (IsFetching(List)) return;
  FRunning.push_back(&List);
  TScopeGuard guard([this, &List] { std::erase(FRunning, &List); });

  TBaseAPI* first = FAPIList[0].get();
  TBaseAPI* second = FAPIList[1].get();
  std::vector<TBaseAPI*> order;
  if (QueryMode == QueryCode) {
    order = {first};
  } else if (first->GetErrorCount() > second->GetErrorCount() + 10u) {
    order = {second, first};
  } else {
    order = {first, second};
  }

  for (TBaseAPI* api : order) {
    if (!api->CanConeectServer()) continue;
    api->ShowStockList(List, QueryMode);
    if (List.LastErrorCode == E_None) {
      List.LastGetTime = TRTClock::Instance().TickCount();
      return;
    }
  }
}

std::unique_ptr<TShowStockList> TCurStockAPI::QueryStock(const std::string& StockNum) {
  if (StockNum.size() != 6) throw std::runtime_error("必须是6位数字代码");
  auto list = std::make_unique<TShowStockList>();
  for (const char* market : {"sh", "sz", "bj"}) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = std::string(market) + StockNum;
    item->bVisible = true;
    list->StockList.push_back(std::move(item));
  }
  ShowStockList(*list, QueryCode);
  return list;
}
