// Costs of a Tencent refresh: reading a ten-record answer, and a whole refresh of ten entries
// against a loopback quote server with the connection kept alive.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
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
  const std::string body = RTToEncoding(TenRecords(), "GBK");
  auto list = TenEntries();
  for (auto _ : state) {
    TStockAPI_TX::ParseAnswer(RTDecodeLenient(body, "GBK"), *list);
    benchmark::DoNotOptimize(list->StockList[9]->CurPrice);
  }
}
BENCHMARK(BM_TX_DecodeGbkAndParseTenRecords);

void BM_TX_RefreshTenEntriesOnLoopback(benchmark::State& state) {
  const std::string body = RTToEncoding(TenRecords(), "GBK");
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
  TOneWriteServer server(RTToEncoding(TenRecords(), "GBK"));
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
