// The common base of the quote sources: every fetch goes through ShowStockList, which resets
// the list's outcome, counts the attempt and decides success from the filled entries.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "quotes/StockInfo.h"

class TBaseAPI {
 public:
  TBaseAPI() = default;
  virtual ~TBaseAPI() = default;
  TBaseAPI(const TBaseAPI&) = delete;
  TBaseAPI& operator=(const TBaseAPI&) = delete;

  // Runs one attempt of this source on List. Never raises: the outcome is in the list.
  void ShowStockList(TShowStockList& List, TQueryMode QueryMode);

  // Whether the source may be tried now.
  virtual bool CanConeectServer() { return true; }

  // Attempts since the source last succeeded or last answered that no code exists.
  uint32_t GetErrorCount() const { return FGetErrorCount; }

  // The date (yyyymmdd, the market's own date) of the latest quote of the market's main index
  // as the service stamps it, from one small request; 0, with the reason in error, when the
  // source cannot tell (this base class: never) or the request failed. Blocks; never raises.
  virtual int QuoteDate(TMarket market, std::string& error);

 protected:
  // The request's code list: Piece of each visible entry's StockNum, at most MaxShowStockCount
  // of them (the first ones in list order), joined by ",".
  static std::string JoinRequestedCodes(
      const TShowStockList& List, const std::function<std::string(const std::string&)>& Piece);

  // Records the exception being handled as a network error: E_Net with its message. Call it
  // from a catch block only.
  static void RecordCurrentError(TShowStockList& List);

  // One quote-date request of a source (QuoteDate): the date Probe returns; 0 with the reason
  // in error when it is 0 ("Error Message <Source>: no quote date in the answer") or when
  // Probe raises (the exception's message). Never raises.
  static int ProbeQuoteDate(const char* Source, const std::function<int()>& Probe,
                            std::string& error);

  // The source's own fetch. Requests the visible entries (at most MaxShowStockCount, the first
  // ones in list order), fills CurPrice, CurOver (and StockName where the source has one) and
  // GetResult of each entry it can match; on failure sets LastErrorCode to E_Net (with the
  // message in LastError), E_NONum or E_Data. Must never raise.
  virtual void InnerShowStockList(TShowStockList& List, TQueryMode QueryMode);

 private:
  std::atomic<uint32_t> FGetErrorCount{0};
};
