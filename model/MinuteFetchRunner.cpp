#include "model/MinuteFetchRunner.h"

#include <cstdio>
#include <utility>

#include "rt/Clock.h"

template <class TLine, class TCache>
TFetchRunner<TLine, TCache>::TFetchRunner(TFetch fetch, TPost post, TCache cache, const char* what)
    : FFetch(std::move(fetch)),
      FPost(std::move(post)),
      FCache(std::move(cache)),
      FWhat(what),
      FAlive(std::make_shared<bool>(true)),
      FWorker([this] { Run(); }) {}

template <class TLine, class TCache>
TFetchRunner<TLine, TCache>::~TFetchRunner() {
  *FAlive = false;
  {
    std::lock_guard<std::mutex> guard(FLock);
    FQuit = true;
  }
  FJob.notify_all();
  FWorker.join();
}

template <class TLine, class TCache>
void TFetchRunner<TLine, TCache>::Request(const std::string& code, TReady ready) {
  FWanted = code;
  FReady = std::move(ready);
  const uint32_t now = TRTClock::Instance().TickCount();
  if (const TLine* kept = FCache.Find(code, now)) {
    TReady call = FReady;
    call(*kept);
    return;
  }
  if (FInFlight.empty()) Start(code);  // else the code follows the running fetch
}

template <class TLine, class TCache>
void TFetchRunner<TLine, TCache>::Cancel() {
  FWanted.clear();
  FReady = nullptr;
}

template <class TLine, class TCache>
void TFetchRunner<TLine, TCache>::Start(const std::string& code) {
  FInFlight = code;
  ++FFetches;
  {
    std::lock_guard<std::mutex> guard(FLock);
    FJobCode = code;
  }
  FJob.notify_all();
}

template <class TLine, class TCache>
void TFetchRunner<TLine, TCache>::Run() {
  while (true) {
    std::string code;
    {
      std::unique_lock<std::mutex> guard(FLock);
      FJob.wait(guard, [this] { return FQuit || !FJobCode.empty(); });
      if (FQuit) return;
      code = std::exchange(FJobCode, "");
    }
    TLine line = FFetch(code);
    // Read and written on the owner's thread only, where the runner also goes away.
    FPost([this, alive = FAlive, code, line = std::move(line)]() mutable {
      if (*alive) Applied(code, std::move(line));
    });
  }
}

template <class TLine, class TCache>
void TFetchRunner<TLine, TCache>::Applied(const std::string& code, TLine line) {
  FInFlight.clear();
  if (!line.Ok)
    std::fprintf(stderr, "quovix: no %s of %s: %s\n", FWhat, code.c_str(), line.Error.c_str());
  const uint32_t now = TRTClock::Instance().TickCount();
  FCache.Prune(now);
  FCache.Put(code, std::move(line), now);
  if (FWanted.empty()) return;
  if (FWanted != code) {
    // Another row was asked for meanwhile: its line, kept or fetched now.
    Request(FWanted, FReady);
    return;
  }
  TReady call = FReady;
  if (call) call(*FCache.Find(code, now));
}

template class TFetchRunner<TMinuteLine, TMinuteLineCache>;
template class TFetchRunner<TKLine, TKLineCache>;
