// A small HTTP/1.1 server on 127.0.0.1 for tests. It listens on an ephemeral port, serves
// every connection on its own background thread (keep-alive included) and answers through a
// handler the test supplies. Each answer may misbehave on purpose: stall, reset in the middle
// of the body, drip the body slowly, never end it, close without answering, or arrive
// gzip-encoded.
//
//   FakeHttpServer server([](const FakeRequest& r) { return FakeResponse::Text("ok"); });
//   HttpGet(server.BaseUrl() + "/q=sh600000");
//   EXPECT_EQ(server.Requests().at(0).Target, "/q=sh600000");
//
// The handler runs on the connection threads, possibly on several at once.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using FakeHeaders = std::vector<std::pair<std::string, std::string>>;

struct FakeRequest {
  std::string Method;   // "GET"
  std::string Target;   // path with query: "/q=sh600000,sz000001"
  std::string Version;  // "HTTP/1.1"
  FakeHeaders Headers;  // in order of arrival
  std::string Body;
  int ConnectionId = 0;  // 1 for the first accepted connection, 2 for the next, ...

  // The value of the first header of that name (case-insensitive); empty when absent.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
  std::string Path() const;   // Target without the query
  std::string Query() const;  // the part after '?', empty when none
};

enum class FakeMisbehaviour {
  None,
  Stall,               // read the request, never answer until the server stops
  ResetMidBody,        // send the head and half the body, then reset the connection
  Drip,                // send the body DripBytes at a time, every DripEveryMs
  CloseWithoutAnswer,  // read the request and close the connection without a byte
  Endless,             // send the body again and again, chunked, until the client goes away
};

struct FakeResponse {
  int Status = 200;
  FakeHeaders Headers;  // Content-Length is added unless present or Chunked
  std::string Body;
  FakeMisbehaviour Misbehaviour = FakeMisbehaviour::None;
  std::size_t DripBytes = 1;
  int DripEveryMs = 10;
  bool Gzip = false;     // gzip the body and add "Content-Encoding: gzip"
  bool Chunked = false;  // send the body chunked (one chunk per drip step)
  bool Close = false;    // close the connection after this answer ("Connection: close")

  static FakeResponse Text(std::string body, std::string contentType = "text/plain; charset=utf-8");
  static FakeResponse Json(std::string body);
  static FakeResponse WithStatus(int status, std::string body = "");
  static FakeResponse Redirect(std::string location, int status = 302);
  static FakeResponse Stall();
  static FakeResponse CloseWithoutAnswer();
};

class FakeHttpServer {
 public:
  using Handler = std::function<FakeResponse(const FakeRequest&)>;

  // Starts listening at once. Without a handler every request gets 404.
  explicit FakeHttpServer(Handler handler = nullptr);
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  int Port() const { return FPort; }
  std::string BaseUrl() const;  // "http://127.0.0.1:PORT"
  std::string Url(const std::string& target) const { return BaseUrl() + target; }

  void SetHandler(Handler handler);

  // Every request received so far, in order of arrival.
  std::vector<FakeRequest> Requests() const;
  std::size_t RequestCount() const;
  // Number of connections accepted so far.
  int ConnectionCount() const { return FConnections.load(); }
  // Waits until at least n requests have arrived; false on time-out.
  bool WaitForRequests(std::size_t n, int timeoutMs = 5000) const;

  // Closes every connection, stalled or dripping ones included, and returns promptly.
  void Stop();

 private:
  struct Conn {
    std::thread Thread;
    int Fd = -1;
  };
  void AcceptLoop();
  void Serve(int fd, int connId);
  bool SendAll(int fd, const char* data, std::size_t len);
  // Waits for fd to become ready for events; false when the server stops or on error.
  bool WaitFd(int fd, short events, int timeoutMs, bool* timedOut = nullptr);
  bool SleepMs(int ms);  // false when the server stops during the sleep
  FakeResponse CallHandler(const FakeRequest& req);

  int FListenFd = -1;
  int FWakePipe[2] = {-1, -1};
  int FPort = 0;
  std::atomic<bool> FStopping{false};
  std::atomic<int> FConnections{0};
  std::thread FAcceptThread;

  mutable std::mutex FMutex;
  mutable std::condition_variable FRequestArrived;
  Handler FHandler;
  std::vector<FakeRequest> FRequests;
  std::list<Conn> FConns;
};

// A port on 127.0.0.1 where nothing listens: connections to it are refused. The port stays
// reserved (bound, not listening) while the object lives.
class FakeRefusedPort {
 public:
  FakeRefusedPort();
  ~FakeRefusedPort();
  FakeRefusedPort(const FakeRefusedPort&) = delete;
  FakeRefusedPort& operator=(const FakeRefusedPort&) = delete;
  int Port() const { return FPort; }
  std::string BaseUrl() const;

 private:
  int FFd = -1;
  int FPort = 0;
};

// gzip-compresses data (used by the server; handy for tests that check expansion).
std::string FakeGzip(const std::string& data);
