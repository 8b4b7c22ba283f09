// The XueQiu quote source: loads the JSON quote address through a document loader, waits for
// the document on the calling thread (the window's fetches run on a worker thread, so no
// event loop is entered), and fills price and change of the entries by symbol. It delivers
// no names.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "quotes/BaseAPI.h"
#include "quotes/ContentTypeRegistry.h"
#include "quotes/DocumentLoader.h"
#include "quotes/EventPump.h"

class TStockAPI_XQ : public TBaseAPI {
 public:
  using TLoaderFactory = std::function<std::unique_ptr<IDocumentLoader>()>;

  static constexpr int DefaultWaitMs = 30000;
  static constexpr const char* QuotePath = "/v5/stock/realtime/quotec.json";

  // The configured XueQiu addresses, the Linux registry, the libcurl loader and a pump of its
  // own.
  TStockAPI_XQ();
  // BaseUrl: scheme and host of the quote service. LoaderFactory is called once, on the first
  // CanConeectServer that finds the registry entries. Pump: what a fetch waits on; nullptr
  // means a plain blocking pump of the source's own; not owned.
  TStockAPI_XQ(std::string BaseUrl, std::unique_ptr<IContentTypeRegistry> Registry,
               TLoaderFactory LoaderFactory, IEventPump* Pump = nullptr);
  ~TStockAPI_XQ() override;

  // True when both registry entries are present, after one repair attempt; creates the
  // loader on the first true answer. False while a fetch of this source waits, and false when
  // the loader cannot be created (the error is kept in LastConnectError). Never raises.
  bool CanConeectServer() override;
  // Why the last CanConeectServer could not create the loader; empty when it could.
  std::string LastConnectError() const;

  // The quote address: "?symbol=" and the symbols (Symbol) of the first ten visible entries,
  // joined with ",".
  std::string RequestUrl(const TShowStockList& List) const;

  // The service's symbol of a stored code and back, the one mapping of request and answer:
  //   sh600519 <-> SH600519, hk00700 <-> 00700, hkHSI <-> HKHSI (HSCEI, HSTECH alike),
  //   usAAPL <-> AAPL, usBRK.B <-> BRK.B, usDJI <-> .DJI (IXIC, INX alike).
  // StockNumOfSymbol gives "" for a symbol of none of these forms.
  static std::string Symbol(const std::string& StockNum);
  static std::string StockNumOfSymbol(const std::string& Symbol);

  // The date (yyyymmdd, on the market's own clock) of the latest quote of the market's main
  // index (sh000001, hkHSI, usINX) in a quote answer: its item's "timestamp" (XueQiuData.h);
  // 0 when the answer has no such item or stamp.
  static int ParseQuoteDate(const std::string& Text, TMarket Market);
  // One request of the market's main index and its date (ParseQuoteDate); 0 and the reason in
  // error when the source is unavailable, the request failed or the answer held no date.
  int QuoteDate(TMarket Market, std::string& error) override;

  // General format: up to 15 significant digits, no trailing zeros, no thousands separator,
  // "." as the decimal separator (11.00 -> "11", -0.50 -> "-0.5").
  static std::string FormatNumber(double Value);

  // How long a fetch waits for the document (30000 ms unless changed).
  int WaitTimeoutMs() const { return FWaitTimeoutMs; }
  void SetWaitTimeoutMs(int ms) { FWaitTimeoutMs = ms; }

  // The loader used by the current request; nullptr until created.
  IDocumentLoader* WebBrowser() const { return FWebBrowser.get(); }
  bool IsWaiting() const { return FWaiting; }

 protected:
  void InnerShowStockList(TShowStockList& List, TQueryMode QueryMode) override;

 private:
  bool RegistryOK();
  void EnsureLoader();
  // Navigates and waits; the body's text, or "" when the wait ran out.
  std::string FetchAnswerText(const std::string& url);

  std::string FBaseUrl;
  std::unique_ptr<IContentTypeRegistry> FRegistry;
  TLoaderFactory FLoaderFactory;
  IEventPump* FPump;
  TBlockingEventPump FOwnPump;
  int FWaitTimeoutMs = DefaultWaitMs;
  std::atomic<bool> FWaiting{false};
  mutable std::mutex FErrorLock;
  std::string FConnectError;
  std::unique_ptr<IDocumentLoader> FWebBrowser;  // last member: its thread stops first
};
