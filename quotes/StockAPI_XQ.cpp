#include "quotes/StockAPI_XQ.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "quotes/CurlDocumentLoader.h"
#include "quotes/QuoteText.h"
#include "quotes/StockCode.h"
#include "quotes/XueQiuData.h"
#include "rt/Market.h"
#include "rt/MarketTime.h"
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

namespace {

// The symbol forms, as peers' published parsers and samples of the quote answers show them:
// "SH600519" and "00700" beside "AAPL" in one realtime answer, "HKHSI", "HKHSCEI" and ".INX"
// in the index lists, ".DJI" and ".IXIC" as the US index symbols.
constexpr std::string_view kUSIndices[] = {"DJI", "IXIC", "INX"};
constexpr std::string_view kHongKongIndices[] = {"HSI", "HSCEI", "HSTECH"};

template <size_t N>
bool OneOf(std::string_view text, const std::string_view (&names)[N]) {
  for (std::string_view name : names)
    if (text == name) return true;
  return false;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string TStockAPI_XQ::Symbol(const std::string& StockNum) {
  const std::string_view code =
      std::string_view(StockNum).substr(std::min<size_t>(2, StockNum.size()));
  switch (MarketOfStockNum(StockNum)) {
    case TMarket::HongKong:
      return OneOf(code, kHongKongIndices) ? "HK" + std::string(code) : std::string(code);
    case TMarket::US:
      return OneOf(code, kUSIndices) ? "." + std::string(code) : std::string(code);
    case TMarket::AShare:
      break;
  }
  return UpperAscii(StockNum);
}

std::string TStockAPI_XQ::StockNumOfSymbol(const std::string& Symbol) {
  const std::string_view s = Symbol;
  if (s.size() == 8 && AllDigits(s.substr(2))) {
    const std::string prefix = LowerAscii(s.substr(0, 2));
    if (prefix == "sh" || prefix == "sz" || prefix == "bj")
      return prefix + std::string(s.substr(2));
    return "";
  }
  if (s.size() == 5 && AllDigits(s)) return "hk" + Symbol;
  if (s.substr(0, 2) == "HK" && OneOf(s.substr(2), kHongKongIndices))
    return "hk" + std::string(s.substr(2));
  if (!s.empty() && s[0] == '.')
    return OneOf(s.substr(1), kUSIndices) ? "us" + Symbol.substr(1) : "";
  // A ticker: upper-case, of the form the code field accepts.
  const TStockCodeInput ticker = ParseStockCode("us" + Symbol);
  return ticker.Ok && ticker.Code == "us" + Symbol ? ticker.Code : "";
}

std::string TStockAPI_XQ::RequestUrl(const TShowStockList& List) const {
  return FBaseUrl + QuotePath + "?symbol=" + JoinRequestedCodes(List, [](const std::string& code) {
           return RTUrlPiece(Symbol(code));
         });
}

namespace {

// The market's main index, whose stamp tells the market's trading day: its stored code and its
// symbol (as Symbol maps the one to the other).
struct TIndex {
  const char* StockNum;
  const char* Symbol;
};
TIndex IndexOf(TMarket market) {
  switch (market) {
    case TMarket::HongKong:
      return {"hkHSI", "HKHSI"};
    case TMarket::US:
      return {"usINX", ".INX"};
    case TMarket::AShare:
      break;
  }
  return {"sh000001", "SH000001"};
}

}  // namespace

int TStockAPI_XQ::ParseQuoteDate(const std::string& Text, TMarket Market) {
  const std::string text = RTTrim(Text);
  if (text.empty() || text.front() != '{' || text.find("\"data\"") == std::string::npos) return 0;
  const std::unique_ptr<TXueQiuData> answer = TXueQiuData::LoadByJson(text);
  for (const TXueQiuDataItem& item : answer->data) {
    if (StockNumOfSymbol(item.symbol) != IndexOf(Market).StockNum || !item.timestamp) continue;
    const double ms = *item.timestamp;
    // From 2000 to 2100: a stamp beyond is no quote time.
    if (!(ms >= 946684800000.0 && ms < 4102444800000.0)) return 0;
    const TLocalTime t = MarketTime(Market, static_cast<int64_t>(ms));
    return t.Year * 10000 + t.Month * 100 + t.Day;
  }
  return 0;
}

int TStockAPI_XQ::QuoteDate(TMarket Market, std::string& error) {
  if (FWaiting) {
    error = "Error Message TStockAPI_XQ: a fetch is already waiting";
    return 0;
  }
  return ProbeQuoteDate(
      "TStockAPI_XQ",
      [&] {
        EnsureLoader();
        std::string text;
        {
          FWaiting = true;
          TScopeGuard mark([this] { FWaiting = false; });
          text = FetchAnswerText(FBaseUrl + QuotePath +
                                 "?symbol=" + RTUrlPiece(IndexOf(Market).Symbol));
        }
        return ParseQuoteDate(text, Market);
      },
      error);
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
    std::unique_ptr<TXueQiuData> answer;
    try {
      answer = TXueQiuData::LoadByJson(text);
    } catch (const TJsonError& e) {
      // An answer that arrived but does not read as quotes is the service's fault, not the
      // network's.
      List.LastErrorCode = E_Data;
      List.SetLastError(e.what());
      return;
    }
    if (answer->data.empty()) {
      List.LastErrorCode = E_NONum;
      return;
    }
    for (const TXueQiuDataItem& item : answer->data) {
      const std::string stockNum = StockNumOfSymbol(item.symbol);
      TStockInfo* entry = stockNum.empty() ? nullptr : List.GetStockInfoItem(stockNum);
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
