// Runs the quote window's fetches off the user-interface thread. A fetch works on a copy of
// the watch list on the runner's one worker thread (rt/BackgroundWorker.h; started with the
// first fetch, it serves every later one): the source chain with its failover, counts and
// error texts, exactly as a direct call. Its result is handed back through Post to the
// thread that started it, which applies it to the real list. At most one fetch is in flight:
// Start refuses while one runs, until its result has been applied.
//
//   TQuoteFetchRunner runner(chain, post);          // post: runs a task on the UI thread
//   if (!runner.Start(list, TimeShow, [&] { redraw(); })) { /* a fetch is running */ }
#pragma once
#include <functional>
#include <memory>

#include "quotes/StockInfo.h"
#include "rt/BackgroundWorker.h"
#include "rt/Market.h"

class TCurStockAPI;

// A deep copy of a watch list: entries and the outcome of the last fetch; with markets, only
// the entries of the markets flagged there, and the fund entries (IsFundStockNum) only with
// funds.
std::unique_ptr<TShowStockList> CopyStockList(const TShowStockList& list);
std::unique_ptr<TShowStockList> CopyStockList(const TShowStockList& list,
                                              const TMarketFlags& markets, bool funds = true);

// Applies a fetched copy to the list it was made from: quotes, names and result flags of the
// entries still in the list (matched by StockNum), and the fetch's outcome and time. An entry
// the fetch did not fill keeps the quote it holds, marked Stale (an entry that never had one
// stays without). Entries added or removed meanwhile, and the user's visibility and order, stay
// as they are.
void ApplyFetchResult(TShowStockList& list, const TShowStockList& fetched);

class TQuoteFetchRunner {
 public:
  // Hands a task to the thread that owns the list; called from the worker. A task it drops
  // (the window is gone) is simply destroyed.
  using TPost = TPostToOwner;

  TQuoteFetchRunner(TCurStockAPI& chain, TPost post);
  // Waits for a running fetch to end; its result is dropped.
  ~TQuoteFetchRunner() = default;
  TQuoteFetchRunner(const TQuoteFetchRunner&) = delete;
  TQuoteFetchRunner& operator=(const TQuoteFetchRunner&) = delete;

  // Starts a fetch of a copy of list unless one is in flight (then false, nothing changes):
  // of the entries of the markets flagged in markets (all by default; the others keep their
  // last quotes), the fund entries only with funds. When it has run, the result is applied to list
  // and then applied() runs, both on the owner's thread. The list must outlive the runner.
  bool Start(TShowStockList& list, TQueryMode mode, std::function<void()> applied,
             const TMarketFlags& markets = kAllMarkets, bool funds = true);
  // Whether a fetch is in flight (started and its result not yet applied).
  bool Busy() const { return FWorker.Busy(); }

 private:
  TCurStockAPI& FChain;
  TBackgroundWorker FWorker;  // last: goes first, waiting for a running fetch
};
