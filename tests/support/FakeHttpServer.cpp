#include "tests/support/FakeHttpServer.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "tests/support/SocketCompat.h"

namespace {

bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string TrimBlanks(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

const char* ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

std::string HeaderOf(const FakeHeaders& headers, const std::string& name, bool* found) {
  for (const auto& [k, v] : headers) {
    if (EqualsNoCase(k, name)) {
      if (found) *found = true;
      return v;
    }
  }
  if (found) *found = false;
  return "";
}

}  // namespace

// ---- FakeRequest / FakeResponse ----

std::string FakeRequest::Header(const std::string& name) const {
  return HeaderOf(Headers, name, nullptr);
}

bool FakeRequest::HasHeader(const std::string& name) const {
  bool found = false;
  HeaderOf(Headers, name, &found);
  return found;
}

std::string FakeRequest::Path() const {
  return Target.substr(0, Target.find('?'));
}

std::string FakeRequest::Query() const {
  std::size_t q = Target.find('?');
  return q == std::string::npos ? "" : Target.substr(q + 1);
}

FakeResponse FakeResponse::Text(std::string body, std::string contentType) {
  FakeResponse r;
  r.Body = std::move(body);
  r.Headers.emplace_back("Content-Type", std::move(contentType));
  return r;
}

FakeResponse FakeResponse::Json(std::string body) {
  return Text(std::move(body), "application/json; charset=utf-8");
}

FakeResponse FakeResponse::WithStatus(int status, std::string body) {
  FakeResponse r = Text(std::move(body));
  r.Status = status;
  return r;
}

FakeResponse FakeResponse::Redirect(std::string location, int status) {
  FakeResponse r;
  r.Status = status;
  r.Headers.emplace_back("Location", std::move(location));
  return r;
}

FakeResponse FakeResponse::Stall() {
  FakeResponse r;
  r.Misbehaviour = FakeMisbehaviour::Stall;
  return r;
}

FakeResponse FakeResponse::CloseWithoutAnswer() {
  FakeResponse r;
  r.Misbehaviour = FakeMisbehaviour::CloseWithoutAnswer;
  return r;
}

std::string FakeGzip(const std::string& data) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("FakeGzip: deflateInit2 failed");
  std::string out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("FakeGzip: deflate failed");
  out.resize(zs.total_out);
  return out;
}

// ---- FakeHttpServer ----

FakeHttpServer::FakeHttpServer(Handler handler) : FHandler(std::move(handler)) {
  if (!fakesock::WakePair(FWakePipe)) throw std::runtime_error("FakeHttpServer: pipe failed");
  FListenFd = fakesock::Socket();
  if (FListenFd < 0) throw std::runtime_error("FakeHttpServer: socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (bind(FListenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(FListenFd, 64) != 0) {
    fakesock::Close(FListenFd);
    throw std::runtime_error("FakeHttpServer: bind/listen failed");
  }
  socklen_t len = sizeof addr;
  getsockname(FListenFd, reinterpret_cast<sockaddr*>(&addr), &len);
  FPort = ntohs(addr.sin_port);
  fakesock::SetNonBlocking(FListenFd);
  FAcceptThread = std::thread([this] { AcceptLoop(); });
}

FakeHttpServer::~FakeHttpServer() {
  Stop();
}

std::string FakeHttpServer::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(FPort);
}

void FakeHttpServer::SetHandler(Handler handler) {
  std::lock_guard<std::mutex> g(FMutex);
  FHandler = std::move(handler);
}

std::vector<FakeRequest> FakeHttpServer::Requests() const {
  std::lock_guard<std::mutex> g(FMutex);
  return FRequests;
}

std::size_t FakeHttpServer::RequestCount() const {
  std::lock_guard<std::mutex> g(FMutex);
  return FRequests.size();
}

bool FakeHttpServer::WaitForRequests(std::size_t n, int timeoutMs) const {
  std::unique_lock<std::mutex> g(FMutex);
  return FRequestArrived.wait_for(g, std::chrono::milliseconds(timeoutMs),
                                  [&] { return FRequests.size() >= n; });
}

void FakeHttpServer::Stop() {
  if (FStopping.exchange(true)) return;
  // The wake pipe stays readable from now on, so every wait below ends at once.
  fakesock::Wake(FWakePipe[1]);
  if (FAcceptThread.joinable()) FAcceptThread.join();
  std::list<Conn> conns;
  {
    std::lock_guard<std::mutex> g(FMutex);
    conns.swap(FConns);
  }
  for (auto& c : conns)
    if (c.Thread.joinable()) c.Thread.join();
  fakesock::Close(FListenFd);
  fakesock::Close(FWakePipe[0]);
  fakesock::Close(FWakePipe[1]);
  FListenFd = FWakePipe[0] = FWakePipe[1] = -1;
}

bool FakeHttpServer::WaitFd(int fd, short events, int timeoutMs, bool* timedOut) {
  if (timedOut) *timedOut = false;
  for (;;) {
    pollfd p[2] = {fakesock::PollEntry(FWakePipe[0], POLLIN), fakesock::PollEntry(fd, events)};
    int n = fakesock::Poll(p, fd >= 0 ? 2 : 1, timeoutMs);
    if (n < 0) {
      if (fakesock::LastError() == EINTR) continue;
      return false;
    }
    if (FStopping.load() || (p[0].revents & POLLIN)) return false;
    if (n == 0) {
      if (timedOut) *timedOut = true;
      return false;
    }
    return true;  // ready, or an error/hang-up the next read or write reports
  }
}

bool FakeHttpServer::SleepMs(int ms) {
  bool timedOut = false;
  WaitFd(-1, 0, ms, &timedOut);
  return timedOut;
}

void FakeHttpServer::AcceptLoop() {
  while (WaitFd(FListenFd, POLLIN, -1)) {
    int fd = fakesock::Accept(FListenFd);
    if (fd < 0) continue;
    // Answers go out in several writes; without this each would wait for a delayed ACK.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    int id = ++FConnections;
    std::lock_guard<std::mutex> g(FMutex);
    FConns.emplace_back();
    FConns.back().Fd = fd;
    FConns.back().Thread = std::thread([this, fd, id] { Serve(fd, id); });
  }
}

bool FakeHttpServer::SendAll(int fd, const char* data, std::size_t len) {
  while (len > 0) {
    ssize_t n = send(fd, data, len, fakesock::kNoSignal);
    if (n > 0) {
      data += n;
      len -= static_cast<std::size_t>(n);
      continue;
    }
    const int err = n < 0 ? fakesock::LastError() : 0;
    if (err == EINTR) continue;
    if (err == EAGAIN || err == EWOULDBLOCK) {
      if (!WaitFd(fd, POLLOUT, -1)) return false;
      continue;
    }
    return false;
  }
  return true;
}

FakeResponse FakeHttpServer::CallHandler(const FakeRequest& req) {
  Handler h;
  {
    std::lock_guard<std::mutex> g(FMutex);
    h = FHandler;
  }
  if (!h) return FakeResponse::WithStatus(404, "not found");
  return h(req);
}

void FakeHttpServer::Serve(int fd, int connId) {
  std::string in;
  char buf[16384];
  // Reads more bytes into `in`; false when the peer closed, on error or on stop.
  auto readMore = [&]() -> bool {
    for (;;) {
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n > 0) {
        in.append(buf, static_cast<std::size_t>(n));
        return true;
      }
      if (n == 0) return false;
      const int err = fakesock::LastError();
      if (err == EINTR) continue;
      if (err != EAGAIN && err != EWOULDBLOCK) return false;
      if (!WaitFd(fd, POLLIN, -1)) return false;
    }
  };

  bool keepOpen = true;
  while (keepOpen) {
    std::size_t headEnd;
    while ((headEnd = in.find("\r\n\r\n")) == std::string::npos)
      if (!readMore()) goto done;

    {
      FakeRequest req;
      req.ConnectionId = connId;
      std::string head = in.substr(0, headEnd);
      in.erase(0, headEnd + 4);
      std::size_t lineEnd = head.find("\r\n");
      std::string requestLine = head.substr(0, lineEnd);
      std::size_t s1 = requestLine.find(' ');
      std::size_t s2 = requestLine.rfind(' ');
      if (s1 == std::string::npos || s2 == s1) break;
      req.Method = requestLine.substr(0, s1);
      req.Target = requestLine.substr(s1 + 1, s2 - s1 - 1);
      req.Version = requestLine.substr(s2 + 1);
      std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
      while (pos < head.size()) {
        std::size_t e = head.find("\r\n", pos);
        if (e == std::string::npos) e = head.size();
        std::string line = head.substr(pos, e - pos);
        std::size_t colon = line.find(':');
        if (colon != std::string::npos)
          req.Headers.emplace_back(TrimBlanks(line.substr(0, colon)),
                                   TrimBlanks(line.substr(colon + 1)));
        pos = e + 2;
      }
      std::size_t bodyLen = 0;
      if (req.HasHeader("Content-Length")) bodyLen = std::stoul(req.Header("Content-Length"));
      while (in.size() < bodyLen)
        if (!readMore()) goto done;
      req.Body = in.substr(0, bodyLen);
      in.erase(0, bodyLen);

      {
        std::lock_guard<std::mutex> g(FMutex);
        FRequests.push_back(req);
      }
      FRequestArrived.notify_all();

      FakeResponse resp = CallHandler(req);
      std::string connHdr = req.Header("Connection");
      bool clientCloses = EqualsNoCase(connHdr, "close") ||
                          (req.Version == "HTTP/1.0" && !EqualsNoCase(connHdr, "keep-alive"));
      keepOpen = !resp.Close && !clientCloses;

      switch (resp.Misbehaviour) {
        case FakeMisbehaviour::Stall:
          // Hold the connection until the server stops (or the client gives up).
          while (WaitFd(fd, POLLIN, -1)) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n == 0 || (n < 0 && fakesock::LastError() != EAGAIN &&
                           fakesock::LastError() != EWOULDBLOCK && fakesock::LastError() != EINTR))
              break;
          }
          goto done;
        case FakeMisbehaviour::CloseWithoutAnswer:
          goto done;
        default:
          break;
      }

      if (resp.Misbehaviour == FakeMisbehaviour::Endless) {
        resp.Chunked = true;
        resp.Gzip = false;
        keepOpen = false;
      }
      std::string body = resp.Gzip ? FakeGzip(resp.Body) : resp.Body;
      FakeHeaders headers = resp.Headers;
      if (resp.Gzip) headers.emplace_back("Content-Encoding", "gzip");
      if (resp.Chunked) {
        headers.emplace_back("Transfer-Encoding", "chunked");
      } else {
        bool hasLength = false;
        HeaderOf(headers, "Content-Length", &hasLength);
        if (!hasLength) headers.emplace_back("Content-Length", std::to_string(body.size()));
      }
      if (!keepOpen) headers.emplace_back("Connection", "close");
      std::string out =
          "HTTP/1.1 " + std::to_string(resp.Status) + " " + ReasonPhrase(resp.Status) + "\r\n";
      for (const auto& [k, v] : headers) out += k + ": " + v + "\r\n";
      out += "\r\n";
      bool headOnly = req.Method == "HEAD";

      // The body as it goes on the wire, in pieces: one piece, or one per drip step.
      std::size_t step = resp.Misbehaviour == FakeMisbehaviour::Drip
                             ? (resp.DripBytes == 0 ? 1 : resp.DripBytes)
                             : std::max<std::size_t>(body.size(), 1);
      std::vector<std::string> pieces;
      for (std::size_t i = 0; i < body.size(); i += step) {
        std::string data = body.substr(i, step);
        if (resp.Chunked) {
          char size[32];
          std::snprintf(size, sizeof size, "%zx\r\n", data.size());
          data = size + data + "\r\n";
        }
        pieces.push_back(std::move(data));
      }
      if (resp.Chunked) pieces.emplace_back("0\r\n\r\n");

      if (resp.Misbehaviour == FakeMisbehaviour::ResetMidBody) {
        std::string wire;
        for (const auto& piece : pieces) wire += piece;
        out += wire.substr(0, wire.size() / 2);
        SendAll(fd, out.data(), out.size());
        SleepMs(50);  // let the client read the first half
        linger l{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
        goto done;
      }
      if (!SendAll(fd, out.data(), out.size())) goto done;
      if (headOnly) continue;
      if (resp.Misbehaviour == FakeMisbehaviour::Endless) {
        // The same chunk for ever; ends when a send fails (the client closed) or on Stop.
        while (!FStopping.load() && !pieces.empty() &&
               SendAll(fd, pieces[0].data(), pieces[0].size())) {
        }
        goto done;
      }
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!SendAll(fd, pieces[i].data(), pieces[i].size())) goto done;
        if (resp.Misbehaviour == FakeMisbehaviour::Drip && i + 1 < pieces.size() &&
            !SleepMs(resp.DripEveryMs))
          goto done;
      }
    }
  }
done:
  fakesock::Close(fd);
}

// ---- FakeRefusedPort ----

FakeRefusedPort::FakeRefusedPort() {
  FFd = fakesock::Socket();
  if (FFd < 0) throw std::runtime_error("FakeRefusedPort: socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(FFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    fakesock::Close(FFd);
    throw std::runtime_error("FakeRefusedPort: bind failed");
  }
  socklen_t len = sizeof addr;
  getsockname(FFd, reinterpret_cast<sockaddr*>(&addr), &len);
  FPort = ntohs(addr.sin_port);
}

FakeRefusedPort::~FakeRefusedPort() {
  fakesock::Close(FFd);
}

std::string FakeRefusedPort::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(FPort);
}
