// Looks up the code typed into the settings dialog's code field off the user-interface
// thread, through the chain's QueryStock (the Tencent source, quotes/CurStockAPI.h), or
// through another query of the same kind (the matches of a name, quotes/StockSuggest.h). The answer
// comes back through Post on the owner's thread, only for the text still asked about: typing
// on (Start again) or clearing the field (Cancel) drops the answer under way, so a late answer
// never replaces what the user typed since. One lookup runs at a time, on the lookup's one
// worker thread (rt/BackgroundWorker.h); a text asked for while one runs waits for it, and
// only the last such text is looked up.
//
//   TCodeLookup lookup(chain, post);                 // post: runs a task on the UI thread
//   lookup.Start("600519", [&](const TShowStockList& found) { add(found); });
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "quotes/StockInfo.h"
#include "rt/BackgroundWorker.h"

class TCurStockAPI;

class TCodeLookup {
 public:
  using TPost = TPostToOwner;
  // The candidates of the code, filled (GetResult) where the service knows them; the
  // service's error, or the refusal of a text of no code form, in LastError.
  using TFound = std::function<void(const TShowStockList&)>;

  // Runs on the worker thread: the answer for a text; may raise (the message is the error).
  using TQuery = std::function<std::unique_ptr<TShowStockList>(const std::string&)>;

  TCodeLookup(TCurStockAPI& chain, TPost post);
  TCodeLookup(TQuery query, TPost post);
  // Waits for a running lookup to end; its answer is dropped.
  ~TCodeLookup() = default;
  TCodeLookup(const TCodeLookup&) = delete;
  TCodeLookup& operator=(const TCodeLookup&) = delete;

  // Owner's thread: looks up text; found runs on the owner's thread with the answer, unless
  // Start or Cancel is called again first.
  void Start(const std::string& text, TFound found);
  // Owner's thread: the answer awaited is dropped.
  void Cancel();
  // Owner's thread: whether an answer is awaited.
  bool Busy() const { return FWorker.Busy(); }

 private:
  TQuery FQuery;
  TBackgroundWorker FWorker;  // last: goes first, waiting for a running lookup
};
