// A fake XueQiu service on 127.0.0.1: the cookie page "/hq" sets a session cookie, and the
// quote address answers (gzip-encoded) only to requests that carry it; without it the answer
// is the service's "no session" error object with status 400. It can be told to stall, to
// answer with an empty body, or to answer with a fixed body.
#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "tests/support/FakeHttpServer.h"
#include "tests/support/XueQiuAnswers.h"

class TFakeXueQiu {
 public:
  enum class TMode { Normal, Stall, Empty, Fixed };
  static constexpr const char* kCookie = "xq_a_token=5f1e8c0d2b";

  TFakeXueQiu() : FServer([this](const FakeRequest& r) { return Answer(r); }) {}

  FakeHttpServer& Server() { return FServer; }
  std::string BaseUrl() const { return FServer.BaseUrl(); }
  std::string HomeUrl() const { return FServer.Url("/hq"); }

  void SetMode(TMode mode, std::string body = "") {
    std::lock_guard<std::mutex> lock(FMutex);
    FMode = mode;
    FBody = std::move(body);
  }
  // The quote the service knows for a symbol, as JSON item text without the symbol.
  void SetQuote(const std::string& symbol, const std::string& fields) {
    std::lock_guard<std::mutex> lock(FMutex);
    FQuotes[symbol] = fields;
  }
  int QuoteRequests() const { return Count(kQuotePath); }
  int HomeRequests() const { return Count("/hq"); }

 private:
  static constexpr const char* kQuotePath = "/v5/stock/realtime/quotec.json";

  int Count(const std::string& path) const {
    int n = 0;
    for (const auto& r : FServer.Requests()) n += r.Path() == path;
    return n;
  }

  FakeResponse Answer(const FakeRequest& r) {
    std::lock_guard<std::mutex> lock(FMutex);
    if (r.Path() == "/hq") {
      FakeResponse page = FakeResponse::Text("<html><body>行情</body></html>", "text/html");
      page.Headers.emplace_back("Set-Cookie", std::string(kCookie) + "; path=/; HttpOnly");
      return page;
    }
    if (r.Path() != kQuotePath) return FakeResponse::WithStatus(404);
    switch (FMode) {
      case TMode::Stall:
        return FakeResponse::Stall();
      case TMode::Empty:
        return FakeResponse::Json("");
      case TMode::Fixed: {
        FakeResponse fixed = FakeResponse::Json(FBody);
        fixed.Gzip = true;
        return fixed;
      }
      case TMode::Normal:
        break;
    }
    if (r.Header("Cookie").find(kCookie) == std::string::npos) {
      return XueQiuNoSessionAnswer();
    }
    std::string items;
    std::string query = r.Query();  // symbol=SH000001,SZ399001
    std::string list = query.substr(query.find('=') + 1);
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(',', start);
      std::string symbol = list.substr(start, end == std::string::npos ? end : end - start);
      auto q = FQuotes.find(symbol);
      if (q != FQuotes.end())
        items += std::string(items.empty() ? "" : ",") + "{\"symbol\":\"" + symbol + "\"," +
                 q->second + ",\"timestamp\":1574407200000}";
      if (end == std::string::npos) break;
      start = end + 1;
    }
    FakeResponse ok = FakeResponse::Json("{\"data\":[" + items +
                                         "],\"error_code\":0,\"error_description\":null}");
    ok.Gzip = true;
    return ok;
  }

  mutable std::mutex FMutex;
  TMode FMode = TMode::Normal;
  std::string FBody;
  std::map<std::string, std::string> FQuotes;
  FakeHttpServer FServer;
};
