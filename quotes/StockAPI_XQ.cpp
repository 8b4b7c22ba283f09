#include "quotes/StockAPI_XQ.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <utility>

#include "quotes/CurlDocumentLoader.h"
#include "quotes/QuoteText.h"
#include "quotes/XueQiuData.h"
#include "rt/RTCore.h"
#include "rt/RTCurl.h"
#include "rt/RTLog.h"
#include "rt/RTText.h"
#include "rt/ScopeGuard.h"
#include "rt/Settings.h"

TStockAPI_XQ::TStockAPI_XQ()
    : TStockAPI_XQ(
          TQuovixSettings::Current().XueQiuUrl, std::make_unique<TLinuxContentTypeRegistry>(), [] {
            return std::make_unique<TCurlDocumentLoader>(TQuovixSettings::Current().XueQiuHomeUrl);
          }) {}

TStockAPI_XQ::TStockAPI_XQ(std::string BaseUrl, std::unique_ptr<IContentTypeRegistry> Registry,
                           TLoaderFactory LoaderFactory, IEventPump* Pump)
    : FBaseUrl(RTBaseUrl(std::move(BaseUrl))),
      FRegistry(std::move(Registry)),
      FLoaderFactory(std::move(LoaderFactory)),
      FPump(Pump) {}

TStockAPI_XQ::~TStockAPI_XQ() = default;

bool TStockAPI_XQ::RegistryOK() {
  try {
    return FRegistry->HasJsonContentTypes();
  } catch (...) {
    RTLogCaughtError("reading the JSON content types of the registry");
    return false;
  }
}

bool TStockAPI_XQ::CanConeectServer() {
  if (FWaiting) return false;
  if (!RegistryOK()) {
    bool started = false;
    try {
      started = FRegistry->StartRepair();
    } catch (...) {
      RTLogCaughtError("starting the registry repair script");
      started = false;
    }
    if (!started)
      TRTCore::ShowMsg("注册环境失败,请右键管理员执行脚本[" + FRegistry->RepairScriptPath() + "]",
                       MES_HINT);
  }
  // The repair is not waited for: entries it adds are found at a later call.
  if (!RegistryOK()) return false;
  std::string error;
  try {
    EnsureLoader();
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "Error Message TStockAPI_XQ: the document loader could not be made";
  }
  if (!error.empty())
    std::fprintf(stderr, "quovix: XueQiu source unavailable: %s\n", error.c_str());
  std::lock_guard<std::mutex> lock(FErrorLock);
  FConnectError = error;
  return error.empty();
}

std::string TStockAPI_XQ::LastConnectError() const {
  std::lock_guard<std::mutex> lock(FErrorLock);
  return FConnectError;
}

void TStockAPI_XQ::EnsureLoader() {
  if (!FWebBrowser) FWebBrowser = FLoaderFactory();
  if (!FWebBrowser) throw std::runtime_error("Error Message TStockAPI_XQ: no document loader");
}

std::string TStockAPI_XQ::RequestUrl(const TShowStockList& List) const {
  return FBaseUrl + QuotePath + "?symbol=" + JoinRequestedCodes(List, [](const std::string& code) {
           return RTUrlPiece(UpperAscii(code));
         });
}

std::string TStockAPI_XQ::FormatNumber(double Value) {
  if (Value == 0) return "0";  // also for -0
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::general, 15);
  return std::string(buf, res.ptr);
}

std::string TStockAPI_XQ::FetchAnswerText(const std::string& url) {
  IEventPump& pump = FPump != nullptr ? *FPump : FOwnPump;
  IDocumentLoader& loader = *FWebBrowser;
  loader.SetOnComplete([&pump] { pump.Wake(); });
  loader.Navigate(url);

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(FWaitTimeoutMs);
  while (true) {
    if (loader.Completed() && loader.ReadyState() == IDocumentLoader::ReadyComplete)
      return loader.BodyText();
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pump.WaitForEvents(static_cast<int>(left));
  }
  loader.Stop();
  return "";
}

void TStockAPI_XQ::InnerShowStockList(TShowStockList& List, TQueryMode /*QueryMode*/) {
  if (FWaiting) {
    List.LastErrorCode = E_Net;
    List.SetLastError("Error Message TStockAPI_XQ: a fetch is already waiting");
    return;
  }
  try {
    EnsureLoader();
    std::string text;
    {
      FWaiting = true;
      TScopeGuard mark([this] { FWaiting = false; });
      text = FetchAnswerText(RequestUrl(List));
    }
    text = RTTrim(text);
    if (!text.empty() && (text.front() != '{' || text.back() != '}')) text = "{}";

    if (text.empty() || text == "{}" || text.find("\"data\"") == std::string::npos) {
      List.LastErrorCode = E_Data;
      return;
    }
    std::unique_ptr<TXueQiuData> answer = TXueQiuData::LoadByJson(text);
    if (answer->data.empty()) {
      List.LastErrorCode = E_NONum;
      return;
    }
    for (const TXueQiuDataItem& item : answer->data) {
      TStockInfo* entry = List.GetStockInfoItem(LowerAscii(item.symbol));
      // A null price (a suspended security) is no quote rather than a price of 0.
      if (entry == nullptr || !item.current || !item.percent) continue;
      entry->CurPrice = QuoteNumberText(FormatNumber(*item.current));
      entry->CurOver = QuoteNumberText(FormatNumber(*item.percent));
      // "chg": the change against the previous close (XueQiuData.h); absent or null: none.
      entry->CurChange = item.chg ? QuoteNumberText(FormatNumber(*item.chg)) : "";
      entry->GetResult = true;
    }
  } catch (...) {
    RecordCurrentError(List);
  }
}
