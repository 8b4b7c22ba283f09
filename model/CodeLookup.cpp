#include "model/CodeLookup.h"

#include <exception>

#include "quotes/CurStockAPI.h"
#include "rt/RTLog.h"

TCodeLookup::TCodeLookup(TCurStockAPI& chain, TPost post)
    : TCodeLookup([&chain](const std::string& text) { return chain.QueryStock(text); },
                  std::move(post)) {}

TCodeLookup::TCodeLookup(TQuery query, TPost post)
    : FQuery(std::move(query)), FPost(std::move(post)), FAlive(std::make_shared<bool>(true)) {}

TCodeLookup::~TCodeLookup() {
  *FAlive = false;
  {
    std::lock_guard<std::mutex> g(FLock);
    FStop = true;
  }
  FWake.notify_all();
  if (FWorker.joinable()) FWorker.join();
}

void TCodeLookup::Start(const std::string& text, TFound found) {
  FAwaited = ++FLast;
  {
    std::lock_guard<std::mutex> g(FLock);
    // A request not yet taken by the worker is replaced: its answer is not wanted any more.
    FHaveRequest = true;
    FRequestId = FAwaited;
    FRequestText = text;
    FRequestFound = std::move(found);
  }
  FWake.notify_all();
  if (!FWorker.joinable()) FWorker = std::thread([this] { Run(); });
}

void TCodeLookup::Cancel() {
  FAwaited = 0;
  std::lock_guard<std::mutex> g(FLock);
  FHaveRequest = false;
  FRequestFound = nullptr;
}

void TCodeLookup::Run() {
  for (;;) {
    uint64_t id = 0;
    std::string text;
    TFound found;
    {
      std::unique_lock<std::mutex> g(FLock);
      FWake.wait(g, [this] { return FStop || FHaveRequest; });
      if (FStop) return;
      FHaveRequest = false;
      id = FRequestId;
      text = std::move(FRequestText);
      found = std::move(FRequestFound);
    }
    auto answer = std::make_shared<TShowStockList>();
    try {
      if (std::unique_ptr<TShowStockList> got = FQuery(text)) answer = std::move(got);
    } catch (const std::exception& e) {
      // The refusal of a text of no code form; nothing was asked.
      answer->LastErrorCode = E_Other;
      answer->SetLastError(e.what());
    } catch (...) {
      RTLogCaughtError("looking up the code " + text);
      answer->LastErrorCode = E_Other;
      answer->SetLastError("未知错误");
    }
    // Runs on the owner's thread, where FAlive and FAwaited are read and written.
    FPost([this, alive = FAlive, id, answer, found = std::move(found)] {
      if (!*alive || FAwaited != id) return;  // the lookup is gone, or the text changed
      FAwaited = 0;
      if (found) found(*answer);
    });
  }
}
