#include "model/MinuteFetchRunner.h"

#include <cstdio>
#include <utility>

#include "rt/Clock.h"

template <class TLine, class TCache>
TFetchRunner<TLine, TCache>::TFetchRunner(TFetch fetch, TPost post, TCache cache, const char* what)
    : FFetch(std::move(fetch)),
      FCache(std::move(cache)),
      FWhat(what),
      FWorker(std::move(post), std::string("the ") + what + " fetch") {}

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
  FWorker.Run([fetch = &FFetch, code] { return (*fetch)(code); },
              [this, code](TLine line) { Applied(code, std::move(line)); },
              // A fetch that raised is logged; a row asked for meanwhile is fetched now, the
              // same one again at its next question.
              [this, code](const std::string&) {
                FInFlight.clear();
                if (!FWanted.empty() && FWanted != code) Request(FWanted, FReady);
              });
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
