// The quote window's refresh through its fetch runner, against a source that answers at once:
// what one refresh costs beside the fetch itself, and how many threads the refreshes make.
//   threads_made   distinct threads that ran the fetches (Linux thread ids, which are not
//                  reused within a run): 1 when one long-lived worker serves every refresh
//   threads_left   threads of the process after the refreshes, beside those before them
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "model/QuoteFetchRunner.h"
#include "quotes/BaseAPI.h"
#include "quotes/CurStockAPI.h"

#if defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

long ThreadId() {
#if defined(__linux__)
  return static_cast<long>(syscall(SYS_gettid));
#else
  return 0;
#endif
}

long ThreadCount() {
#if defined(__linux__)
  std::error_code ec;
  const std::filesystem::directory_iterator tasks("/proc/self/task", ec);
  return ec ? -1 : static_cast<long>(std::distance(tasks, std::filesystem::directory_iterator()));
#else
  return -1;
#endif
}

// Prices every visible entry at once and notes the thread it ran on.
class TInstantSource : public TBaseAPI {
 public:
  std::mutex Lock;
  std::set<long> Threads;

 protected:
  void InnerShowStockList(TShowStockList& List, TQueryMode) override {
    {
      std::lock_guard<std::mutex> hold(Lock);
      Threads.insert(ThreadId());
    }
    for (auto& s : List.StockList) {
      if (!s->bVisible) continue;
      s->CurPrice = "10.00";
      s->CurOver = "0.50";
      s->GetResult = true;
    }
  }
};

// The window's thread: what the worker posts waits here until the loop runs it.
class TOwnerQueue {
 public:
  void Post(std::function<void()> task) {
    {
      std::lock_guard<std::mutex> hold(FLock);
      FTasks.push_back(std::move(task));
    }
    FCond.notify_all();
  }
  void RunNext() {
    std::unique_lock<std::mutex> hold(FLock);
    FCond.wait(hold, [this] { return !FTasks.empty(); });
    auto task = std::move(FTasks.front());
    FTasks.pop_front();
    hold.unlock();
    task();
  }

 private:
  std::mutex FLock;
  std::condition_variable FCond;
  std::deque<std::function<void()>> FTasks;
};

void BM_QuoteRefresh(benchmark::State& state) {
  auto first = std::make_unique<TInstantSource>();
  TInstantSource* source = first.get();
  TCurStockAPI chain(std::move(first), std::make_unique<TInstantSource>());
  TShowStockList list;
  for (int i = 0; i < 10; ++i) {
    auto e = std::make_unique<TStockInfo>();
    e->StockNum = "sh60000" + std::to_string(i);
    e->bVisible = true;
    list.StockList.push_back(std::move(e));
  }
  TOwnerQueue owner;
  const long before = ThreadCount();
  long after = before;
  {
    TQuoteFetchRunner runner(chain,
                             [&owner](std::function<void()> task) { owner.Post(std::move(task)); });
    for (auto _ : state) {
      if (!runner.Start(list, TimeShow, nullptr)) state.SkipWithError("a refresh was refused");
      owner.RunNext();
    }
    after = ThreadCount();
  }
  state.counters["threads_made"] = static_cast<double>(source->Threads.size());
  state.counters["threads_left"] = static_cast<double>(after - before);
}
BENCHMARK(BM_QuoteRefresh)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
