// The source chain: holds the Tencent source and the XueQiu source, picks the order of
// attempts from their error counts, falls over from one to the other, and looks up the codes
// a user types (quotes/StockCode.h).
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "quotes/BaseAPI.h"
#include "quotes/StockInfo.h"

class TCurStockAPI {
 public:
  // The Tencent source on the configured Tencent address first, then the XueQiu source on the
  // configured XueQiu addresses.
  TCurStockAPI();
  // Takes the two sources in order: the first (Tencent) is also the one used for lookups.
  TCurStockAPI(std::unique_ptr<TBaseAPI> first, std::unique_ptr<TBaseAPI> second);
  ~TCurStockAPI();
  TCurStockAPI(const TCurStockAPI&) = delete;
  TCurStockAPI& operator=(const TCurStockAPI&) = delete;

  // Fetches quotes into List with failover; the outcome is in the list. When a source
  // succeeds but leaves requested entries unfilled (a code it does not know, a malformed
  // record), a TimeShow fetch asks the next source of the order for those entries alone in
  // the same call; what it fills is taken over, and the list keeps its success. A call that
  // arrives while a fetch on the same list is still running is refused: it returns at once
  // and changes neither the list nor the counts. Calls on other lists may come from several
  // threads (the window's worker, the settings dialog's lookup): each source serves one of
  // them at a time, and another caller waits for it.
  void ShowStockList(TShowStockList& List, TQueryMode QueryMode);

  // Looks up a code as the user typed it (quotes/StockCode.h): six digits in the Shanghai,
  // Shenzhen and Beijing markets, a Hong Kong or US code as the one code it names, through
  // the Tencent source only. An unknown code ends as E_NONum with no entry filled. Raises the
  // form's refusal message (std::runtime_error) when the text is no code form; nothing is
  // asked then. The caller owns the result.
  std::unique_ptr<TShowStockList> QueryStock(const std::string& StockNum);

  // The date (yyyymmdd) of the market's latest quote as the services stamp it
  // (TBaseAPI::QuoteDate): the Tencent source's, else the XueQiu source's when it is available,
  // each asked while no fetch uses it; 0 with the sources' reasons in error when neither could
  // tell.
  int QuoteDate(TMarket market, std::string& error);

  // Whether a fetch on List is running (the caller is inside its wait).
  bool IsFetching(const TShowStockList& List) const;

  // The sources: index 0 Tencent, index 1 XueQiu.
  TBaseAPI& API(size_t index) const { return *FAPIList.at(index); }

 private:
  // Runs the source at index on a list of List's requested entries that are not filled, and
  // fills List's entries from what it fills.
  void AskForTheRest(TShowStockList& List, size_t index);

  std::vector<std::unique_ptr<TBaseAPI>> FAPIList;
  // One lock per source (re-entrant: a source may be asked again from inside its own wait).
  std::vector<std::unique_ptr<std::recursive_mutex>> FAPILocks;
  mutable std::mutex FRunningLock;
  std::vector<const TShowStockList*> FRunning;  // lists whose fetch is under way
};
