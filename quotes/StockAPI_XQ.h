// The XueQiu quote source: loads the JSON quote address through a document loader, waits for
// the document while the event pump serves the user interface, and fills price and change of
// the entries by symbol. It delivers no names.
#pragma once
#include <functional>
#include <memory>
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

  // The configured XueQiu addresses, the Linux registry, the libcurl loader and the process's
  // event pump.
  TStockAPI_XQ();
  // BaseUrl: scheme and host of the quote service. LoaderFactory is called once, on the first
  // CanConeectServer that finds the registry entries. Pump: nullptr means the process's pump
  // (IEventPump::Current()) at the time of each fetch; not owned.
  TStockAPI_XQ(std::string BaseUrl, std::unique_ptr<IContentTypeRegistry> Registry,
               TLoaderFactory LoaderFactory, IEventPump* Pump = nullptr);
  ~TStockAPI_XQ() override;

  // True when both registry entries are present, after one repair attempt; creates the
  // loader on the first true answer. False while a fetch of this source waits: a fetch that
  // would start from an event served during the wait is refused.
  bool CanConeectServer() override;

  // The quote address: "?symbol=" and the upper-cased StockNum of the first ten visible
  // entries, joined with ",".
  std::string RequestUrl(const TShowStockList& List) const;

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
  int FWaitTimeoutMs = DefaultWaitMs;
  bool FWaiting = false;
  std::unique_ptr<IDocumentLoader> FWebBrowser;  // last member: its thread stops first
};
