#include "model/QuoteFetchRunner.h"

#include <exception>

#include "quotes/CurStockAPI.h"
#include "rt/RTLog.h"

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
    : FChain(chain), FWorker(std::move(post), "the quote refresh") {}

bool TQuoteFetchRunner::Start(TShowStockList& list, TQueryMode mode, std::function<void()> applied,
                              const TMarketFlags& markets, bool funds) {
  if (Busy()) return false;
  std::shared_ptr<TShowStockList> copy = CopyStockList(list, markets, funds);
  FWorker.Run(
      [chain = &FChain, copy, mode] {
        try {
          chain->ShowStockList(*copy, mode);
        } catch (const std::exception& e) {
          // The chain catches what its sources raise; this keeps a fault in the outcome.
          RTLogCaughtError("the quote fetch");
          copy->LastErrorCode = E_Other;
          copy->SetLastError(e.what());
        } catch (...) {
          RTLogCaughtError("the quote fetch");
          copy->LastErrorCode = E_Other;
          copy->SetLastError("未知错误");
        }
        return copy;
      },
      // The owner's thread, and only while the runner (and so the list) is there.
      [&list, applied = std::move(applied)](const std::shared_ptr<TShowStockList>& fetched) {
        ApplyFetchResult(list, *fetched);
        if (applied) applied();
      });
  return true;
}
