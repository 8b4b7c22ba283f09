// Fetches the minute lines of the chart shown on hover off the user-interface thread, one at a
// time on the runner's one worker thread (rt/BackgroundWorker.h), and keeps them for a minute per
// code (TMinuteLineCache). The owner asks for the line of the row under the pointer; the line comes
// from the cache at once or, after its fetch on the worker thread, through Post on the owner's
// thread. Asking for another code while a fetch runs waits for that fetch (whose line is kept all
// the same) and then fetches the last code asked for; Cancel forgets the question (the pointer left
// the row).
//
//   TMinuteFetchRunner runner(fetch, post);           // post: runs a task on the UI thread
//   runner.Request("sh600519", [&](const TMinuteLine& line) { chart.Show(line); });
// The daily K-lines of the chart's second page go the same way (TKLineFetchRunner), kept for
// the market's day (TKLineCache).
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "model/KLineChart.h"
#include "model/MinuteChart.h"
#include "quotes/KLine.h"
#include "quotes/MinuteLine.h"
#include "rt/BackgroundWorker.h"

// TLine: a line with Ok and Error; TCache: Find(code, tick), Put(code, line, tick),
// Prune(tick) and Size() (TMinuteLineCache, TKLineCache).
template <class TLine, class TCache>
class TFetchRunner {
 public:
  using TPost = TPostToOwner;
  // Fetches one code's line; runs on the worker thread.
  using TFetch = std::function<TLine(const std::string&)>;
  using TReady = std::function<void(const TLine&)>;

  // what names the line in the log of a failed fetch ("minute line").
  TFetchRunner(TFetch fetch, TPost post, TCache cache = {}, const char* what = "minute line");
  // Waits for a running fetch to end; its line is dropped.
  ~TFetchRunner() = default;
  TFetchRunner(const TFetchRunner&) = delete;
  TFetchRunner& operator=(const TFetchRunner&) = delete;

  // Owner's thread: ready receives code's line, at once when a fresh one is kept, else when
  // its fetch has run (unless another code was asked for or Cancel came first).
  void Request(const std::string& code, TReady ready);
  void Cancel();
  // Fetches started so far.
  size_t Fetches() const { return FFetches; }
  bool Busy() const { return !FInFlight.empty(); }
  // Lines kept now (those of the last minute's codes).
  size_t KeptLines() const { return FCache.Size(); }

 private:
  void Start(const std::string& code);
  void Applied(const std::string& code, TLine line);

  TFetch FFetch;
  TCache FCache;
  const char* FWhat;
  std::string FWanted;  // the code asked for last (empty: none)
  TReady FReady;
  std::string FInFlight;  // the code being fetched (empty: none)
  size_t FFetches = 0;
  TBackgroundWorker FWorker;  // last: goes first, waiting for a running fetch
};

using TMinuteFetchRunner = TFetchRunner<TMinuteLine, TMinuteLineCache>;
using TKLineFetchRunner = TFetchRunner<TKLine, TKLineCache>;
