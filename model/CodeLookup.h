// Looks up the code typed into the settings dialog's code field off the user-interface
// thread, through the chain's QueryStock (the Tencent source, quotes/CurStockAPI.h), or
// through another query of the same kind (the matches of a name, quotes/StockSuggest.h). The answer
// comes back through Post on the owner's thread, only for the text still asked about: typing
// on (Start again) or clearing the field (Cancel) drops the answer under way, so a late answer
// never replaces what the user typed since. One lookup runs at a time; a text asked for while
// one runs waits for it, and only the last such text is looked up.
//
//   TCodeLookup lookup(chain, post);                 // post: runs a task on the UI thread
//   lookup.Start("600519", [&](const TShowStockList& found) { add(found); });
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "quotes/StockInfo.h"

class TCurStockAPI;

class TCodeLookup {
 public:
  using TPost = std::function<void(std::function<void()>)>;
  // The candidates of the code, filled (GetResult) where the service knows them; the
  // service's error, or the refusal of a text of no code form, in LastError.
  using TFound = std::function<void(const TShowStockList&)>;

  // Runs on the worker thread: the answer for a text; may raise (the message is the error).
  using TQuery = std::function<std::unique_ptr<TShowStockList>(const std::string&)>;

  TCodeLookup(TCurStockAPI& chain, TPost post);
  TCodeLookup(TQuery query, TPost post);
  // Waits for a running lookup to end; its answer is dropped.
  ~TCodeLookup();
  TCodeLookup(const TCodeLookup&) = delete;
  TCodeLookup& operator=(const TCodeLookup&) = delete;

  // Owner's thread: looks up text; found runs on the owner's thread with the answer, unless
  // Start or Cancel is called again first.
  void Start(const std::string& text, TFound found);
  // Owner's thread: the answer awaited is dropped.
  void Cancel();
  // Owner's thread: whether an answer is awaited.
  bool Busy() const { return FAwaited != 0; }

 private:
  void Run();
  TQuery FQuery;
  TPost FPost;
  uint64_t FLast = 0;            // owner's thread: the number of the last Start
  uint64_t FAwaited = 0;         // owner's thread: the Start whose answer is wanted; 0: none
  std::shared_ptr<bool> FAlive;  // owner's thread: false once the lookup is gone
  std::mutex FLock;              // guards the request below and FStop
  std::condition_variable FWake;
  bool FStop = false;
  bool FHaveRequest = false;
  uint64_t FRequestId = 0;
  std::string FRequestText;
  TFound FRequestFound;
  std::thread FWorker;
};
