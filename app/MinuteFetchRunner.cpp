#include "app/MinuteFetchRunner.h"

#include <cstdio>
#include <utility>

#include "rt/Clock.h"

TMinuteFetchRunner::TMinuteFetchRunner(TFetch fetch, TPost post)
    : FFetch(std::move(fetch)),
      FPost(std::move(post)),
      FAlive(std::make_shared<bool>(true)),
      FWorker([this] { Run(); }) {}

TMinuteFetchRunner::~TMinuteFetchRunner() {
  *FAlive = false;
  {
    std::lock_guard<std::mutex> guard(FLock);
    FQuit = true;
  }
  FJob.notify_all();
  FWorker.join();
}

void TMinuteFetchRunner::Request(const std::string& code, TReady ready) {
  FWanted = code;
  FReady = std::move(ready);
  const uint32_t now = TRTClock::Instance().TickCount();
  if (const TMinuteLine* kept = FCache.Find(code, now)) {
    TReady call = FReady;
    call(*kept);
    return;
  }
  if (FInFlight.empty()) Start(code);  // else the code follows the running fetch
}

void TMinuteFetchRunner::Cancel() {
  FWanted.clear();
  FReady = nullptr;
}

void TMinuteFetchRunner::Start(const std::string& code) {
  FInFlight = code;
  ++FFetches;
  {
    std::lock_guard<std::mutex> guard(FLock);
    FJobCode = code;
  }
  FJob.notify_all();
}

void TMinuteFetchRunner::Run() {
  while (true) {
    std::string code;
    {
      std::unique_lock<std::mutex> guard(FLock);
      FJob.wait(guard, [this] { return FQuit || !FJobCode.empty(); });
      if (FQuit) return;
      code = std::exchange(FJobCode, "");
    }
    TMinuteLine line = FFetch(code);
    // Read and written on the owner's thread only, where the runner also goes away.
    FPost([this, alive = FAlive, code, line = std::move(line)]() mutable {
      if (*alive) Applied(code, std::move(line));
    });
  }
}

void TMinuteFetchRunner::Applied(const std::string& code, TMinuteLine line) {
  FInFlight.clear();
  if (!line.Ok)
    std::fprintf(stderr, "quovix: no minute line of %s: %s\n", code.c_str(), line.Error.c_str());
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
