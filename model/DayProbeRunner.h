// Asks the quote service for a market's quote date (TCurStockAPI::QuoteDate) off the
// user-interface thread, one market at a time on the runner's one worker thread
// (rt/BackgroundWorker.h); the answer reaches the owner's thread through
// Post. Start refuses while a probe runs, until its answer has been handed over.
//
//   TDayProbeRunner runner(probe, post);   // probe: [&](m, err) { return chain.QuoteDate(m, err);
//   } runner.Start(TMarket::AShare, [&](TMarket m, int ymd, const std::string& error) { ... });
#pragma once
#include <functional>
#include <string>

#include "rt/BackgroundWorker.h"
#include "rt/Market.h"

class TDayProbeRunner {
 public:
  using TPost = TPostToOwner;
  // Runs on the worker: the date (yyyymmdd) of the market's latest quote, 0 with the reason.
  using TProbe = std::function<int(TMarket, std::string&)>;
  using TDone = std::function<void(TMarket, int quoteYmd, const std::string& error)>;

  TDayProbeRunner(TProbe probe, TPost post);
  // Waits for a running probe to end; its answer is dropped.
  ~TDayProbeRunner() = default;
  TDayProbeRunner(const TDayProbeRunner&) = delete;
  TDayProbeRunner& operator=(const TDayProbeRunner&) = delete;

  // Starts a probe of market unless one is in flight (then false); done runs on the owner's
  // thread with the answer.
  bool Start(TMarket market, TDone done);
  bool Busy() const { return FWorker.Busy(); }

 private:
  TProbe FProbe;
  TBackgroundWorker FWorker;  // last: goes first, waiting for a running probe
};
