// Costs of a Tencent refresh: reading a ten-record answer, and a whole refresh of ten entries
// against a loopback quote server with the connection kept alive; the same for a watch list of
// fifty entries across the three markets (A-shares, Hong Kong, US), whose visible ones (the
// window shows at most MaxShowStockCount) go out in one request per source.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "quotes/StockAPI_TX.h"
#include "rt/RTCore.h"
#include "rt/RTEncoding.h"
#include "tests/support/FakeHttpServer.h"

namespace {

const char* kCodes[] = {"sh000001", "sz399001", "sh600519", "sz000858", "sz000002",
                        "sh601318", "sh600036", "sz300750", "sh688981", "bj430047"};

std::unique_ptr<TShowStockList> TenEntries() {
  auto list = std::make_unique<TShowStockList>();
  for (const char* code : kCodes) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = code;
    item->bVisible = true;
    list->StockList.push_back(std::move(item));
  }
  return list;
}

std::string TenRecords() {
  std::string text;
  for (const char* code : kCodes) {
    std::string num(code);
    text += "v_s_" + num + "=\"1~贵州茅台~" + num.substr(2) +
            "~1342.25~-1.84~-0.14~48082~646834~~16808.60~GP-A~\";\n";
  }
  return text;
}

// Fifty entries: 20 A-shares, 15 Hong Kong, 15 US codes; the first ten of them visible (four
// A-shares, three of each other market, interleaved as a user would mix them).
std::unique_ptr<TShowStockList> FiftyEntriesThreeMarkets() {
  auto list = std::make_unique<TShowStockList>();
  auto add = [&](const std::string& code, bool visible) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = code;
    item->bVisible = visible;
    list->StockList.push_back(std::move(item));
  };
  for (int i = 0; i < 15; ++i) {
    char hk[16], us[16], a[16];
    std::snprintf(a, sizeof a, "sh6%05d", i);
    std::snprintf(hk, sizeof hk, "hk%05d", 700 + i);
    std::snprintf(us, sizeof us, "usT%c%c", 'A' + i, 'A' + i);
    add(a, i < 4);
    add(hk, i < 3);
    add(us, i < 3);
  }
  for (int i = 15; i < 20; ++i) add("sz00" + std::to_string(1000 + i), false);
  return list;
}

// The answer to the fifty-entry list's request, in the short layouts of each market
// (quotes/StockAPI_TX.h): one record per requested code.
std::string ThreeMarketRecords(const TShowStockList& list) {
  std::string text;
  for (const auto& item : list.StockList) {
    const std::string& num = item->StockNum;
    const std::string code = num.substr(2);
    if (num.rfind("hk", 0) == 0)
      text += "v_s_r_" + num + "=\"100~腾讯控股~" + code +
              "~478.800~-0.400~-0.08~16319939.0~7803757295.250~~43488.0714\";\n";
    else if (num.rfind("us", 0) == 0)
      text += "v_s_" + num + "=\"200~苹果~" + code +
              ".OQ~134.18~5.14~3.98~152470142~20266788153~22948.18280~\";\n";
    else
      text += "v_s_" + num + "=\"1~贵州茅台~" + code +
              "~1342.25~-1.84~-0.14~48082~646834~~16808.60~GP-A~\";\n";
  }
  return text;
}

void BM_TX_ParseThreeMarketsFiftyEntries(benchmark::State& state) {
  auto list = FiftyEntriesThreeMarkets();
  const std::string text = ThreeMarketRecords(*list);
  for (auto _ : state) {
    TStockAPI_TX::ParseAnswer(text, *list);
    benchmark::DoNotOptimize(list->StockList[49]->CurPrice);
  }
  state.counters["records"] = static_cast<double>(list->StockList.size());
}
BENCHMARK(BM_TX_ParseThreeMarketsFiftyEntries);

void BM_TX_RefreshThreeMarketsFiftyEntriesOnLoopback(benchmark::State& state) {
  auto list = FiftyEntriesThreeMarkets();
  const std::string body = RTEncodeLenient(ThreeMarketRecords(*list), "GBK");
  FakeHttpServer server([&](const FakeRequest&) { return FakeResponse::Text(body); });
  TStockAPI_TX api(server.BaseUrl());
  int64_t refreshes = 0;
  for (auto _ : state) {
    api.ShowStockList(*list, TimeShow);
    if (list->LastErrorCode != E_None) state.SkipWithError("refresh failed");
    ++refreshes;
  }
  int filled = 0;
  for (const auto& item : list->StockList) filled += item->GetResult ? 1 : 0;
  state.counters["requests_per_refresh"] =
      static_cast<double>(server.RequestCount()) / static_cast<double>(refreshes);
  state.counters["rows_filled"] = filled;
}
BENCHMARK(BM_TX_RefreshThreeMarketsFiftyEntriesOnLoopback)->Unit(benchmark::kMicrosecond);

void BM_TX_ParseTenRecords(benchmark::State& state) {
  const std::string text = TenRecords();
  auto list = TenEntries();
  for (auto _ : state) {
    TStockAPI_TX::ParseAnswer(text, *list);
    benchmark::DoNotOptimize(list->StockList[9]->CurPrice);
  }
}
BENCHMARK(BM_TX_ParseTenRecords);

void BM_TX_DecodeGbkAndParseTenRecords(benchmark::State& state) {
  const std::string body = RTEncodeLenient(TenRecords(), "GBK");
  auto list = TenEntries();
  for (auto _ : state) {
    TStockAPI_TX::ParseAnswer(RTDecodeLenient(body, "GBK"), *list);
    benchmark::DoNotOptimize(list->StockList[9]->CurPrice);
  }
}
BENCHMARK(BM_TX_DecodeGbkAndParseTenRecords);

void BM_TX_RefreshTenEntriesOnLoopback(benchmark::State& state) {
  const std::string body = RTEncodeLenient(TenRecords(), "GBK");
  FakeHttpServer server([&](const FakeRequest&) { return FakeResponse::Text(body); });
  TStockAPI_TX api(server.BaseUrl());
  auto list = TenEntries();
  for (auto _ : state) {
    api.ShowStockList(*list, TimeShow);
    if (list->LastErrorCode != E_None) state.SkipWithError("refresh failed");
  }
  state.counters["connections"] = server.ConnectionCount();
}
BENCHMARK(BM_TX_RefreshTenEntriesOnLoopback)->Unit(benchmark::kMicrosecond);

// A bare keep-alive responder on 127.0.0.1 that writes each answer, head and body, with one
// send(). The test server writes head and body separately, so every answer there waits for
// the client's delayed acknowledgement (about 40 ms on Linux); this one shows the cost of the
// refresh itself.
class TOneWriteServer {
 public:
  explicit TOneWriteServer(const std::string& body) {
    FResponse = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body;
    FListen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(FListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(FListen, 4);
    socklen_t len = sizeof addr;
    getsockname(FListen, reinterpret_cast<sockaddr*>(&addr), &len);
    FPort = ntohs(addr.sin_port);
    FThread = std::thread([this] { Serve(); });
  }
  ~TOneWriteServer() {
    shutdown(FListen, SHUT_RDWR);
    if (FConn >= 0) shutdown(FConn, SHUT_RDWR);
    FThread.join();
    close(FListen);
  }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(FPort); }
  int Connections() const { return FConnections.load(); }

 private:
  void Serve() {
    while (true) {
      int fd = accept(FListen, nullptr, nullptr);
      if (fd < 0) return;
      ++FConnections;
      FConn = fd;
      int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      std::string in;
      char buf[4096];
      while (true) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.append(buf, static_cast<size_t>(n));
        size_t end;
        while ((end = in.find("\r\n\r\n")) != std::string::npos) {
          in.erase(0, end + 4);
          if (send(fd, FResponse.data(), FResponse.size(), MSG_NOSIGNAL) < 0) break;
        }
      }
      FConn = -1;
      close(fd);
    }
  }
  std::string FResponse;
  int FListen = -1;
  std::atomic<int> FConn{-1};
  int FPort = 0;
  std::atomic<int> FConnections{0};
  std::thread FThread;
};

void BM_TX_RefreshTenEntriesOneWriteServer(benchmark::State& state) {
  TOneWriteServer server(RTEncodeLenient(TenRecords(), "GBK"));
  TStockAPI_TX api(server.BaseUrl());
  auto list = TenEntries();
  for (auto _ : state) {
    api.ShowStockList(*list, TimeShow);
    if (list->LastErrorCode != E_None) state.SkipWithError("refresh failed");
  }
  state.counters["connections"] = server.Connections();
}
BENCHMARK(BM_TX_RefreshTenEntriesOneWriteServer)->Unit(benchmark::kMicrosecond);

}  // namespace
