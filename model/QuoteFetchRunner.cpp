#include "model/QuoteFetchRunner.h"

#include <cstdio>
#include <exception>

#include "quotes/CurStockAPI.h"

std::unique_ptr<TShowStockList> CopyStockList(const TShowStockList& list) {
  return CopyStockList(list, kAllMarkets);
}

std::unique_ptr<TShowStockList> CopyStockList(const TShowStockList& list,
                                              const TMarketFlags& markets, bool funds) {
  auto copy = std::make_unique<TShowStockList>();
  for (const auto& item : list.StockList) {
    if (item->IsFund() ? !funds : !markets[static_cast<size_t>(item->Market())]) continue;
    auto entry = std::make_unique<TStockInfo>();
    entry->Assign(*item);
    copy->StockList.push_back(std::move(entry));
  }
  copy->LastErrorCode = list.LastErrorCode;
  copy->SetLastError(list.LastErrorDetail());
  copy->LastGetTime = list.LastGetTime;
  copy->ShownGroup = list.ShownGroup;
  copy->FullQuotes = list.FullQuotes;
  return copy;
}

void ApplyFetchResult(TShowStockList& list, const TShowStockList& fetched) {
  for (const auto& item : list.StockList) {
    const TStockInfo* got = fetched.GetStockInfoItem(item->StockNum);
    if (got == nullptr) continue;
    if (!got->GetResult) {
      // A failed refresh, or a code the answer left out: the last good quote stays, marked.
      item->Stale = item->GetResult;
      continue;
    }
    // The quote and its day's figures; the US minute line is asked for by the qualified code.
    item->TakeQuote(*got);
    item->GetResult = true;
    item->Stale = false;
  }
  list.LastErrorCode = fetched.LastErrorCode;
  list.SetLastError(fetched.LastErrorDetail());
  list.LastGetTime = fetched.LastGetTime;
}

TQuoteFetchRunner::TQuoteFetchRunner(TCurStockAPI& chain, TPost post)
    : FChain(chain), FPost(std::move(post)), FAlive(std::make_shared<bool>(true)) {}

TQuoteFetchRunner::~TQuoteFetchRunner() {
  *FAlive = false;
  if (FWorker.joinable()) FWorker.join();
}

bool TQuoteFetchRunner::Start(TShowStockList& list, TQueryMode mode, std::function<void()> applied,
                              const TMarketFlags& markets, bool funds) {
  if (FBusy) return false;
  // The previous worker posted its result as its last step: it has ended or is ending.
  if (FWorker.joinable()) FWorker.join();
  FBusy = true;
  std::shared_ptr<TShowStockList> copy = CopyStockList(list, markets, funds);
  // The applying task runs on the owner's thread, where FAlive is read and written; it is
  // false once the runner is gone, and the list may be gone with it.
  auto apply = [this, alive = FAlive, copy, &list, applied = std::move(applied)] {
    if (!*alive) return;
    FBusy = false;
    ApplyFetchResult(list, *copy);
    if (applied) applied();
  };
  FWorker = std::thread([this, copy, mode, apply = std::move(apply)]() mutable {
    try {
      FChain.ShowStockList(*copy, mode);
    } catch (const std::exception& e) {
      // The chain catches what its sources raise; this keeps a fault from ending the program.
      copy->LastErrorCode = E_Other;
      copy->SetLastError(e.what());
      std::fprintf(stderr, "quovix: quote fetch failed: %s\n", e.what());
    } catch (...) {
      copy->LastErrorCode = E_Other;
      copy->SetLastError("未知错误");
      std::fprintf(stderr, "quovix: quote fetch failed with an unknown error\n");
    }
    FPost(std::move(apply));
  });
  return true;
}
