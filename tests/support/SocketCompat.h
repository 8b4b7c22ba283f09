// The socket calls of the fake servers in one form for POSIX and for Winsock (Windows build,
// run under Wine). Sockets are kept in an int, as POSIX has them; Winsock's handles fit.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cerrno>

namespace fakesock {

#ifdef _WIN32
constexpr int kNoSignal = 0;

inline void Startup() {
  static const bool started = [] {
    WSADATA d;
    return WSAStartup(MAKEWORD(2, 2), &d) == 0;
  }();
  (void)started;
}

// errno's values for the Winsock errors the callers tell apart.
inline int LastError() {
  int e = WSAGetLastError();
  if (e == WSAEWOULDBLOCK) return EWOULDBLOCK;
  if (e == WSAEINTR) return EINTR;
  return e;
}

inline int Socket() {
  Startup();
  SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  return s == INVALID_SOCKET ? -1 : static_cast<int>(s);
}

inline void SetNonBlocking(int fd) {
  u_long on = 1;
  ioctlsocket(static_cast<SOCKET>(fd), FIONBIO, &on);
}

inline int Close(int fd) {
  return closesocket(static_cast<SOCKET>(fd));
}

inline int Poll(pollfd* p, unsigned n, int timeoutMs) {
  return WSAPoll(p, n, timeoutMs);
}

inline pollfd PollEntry(int fd, short events) {
  pollfd p{};
  p.fd = static_cast<SOCKET>(fd);
  p.events = events;
  return p;
}

inline int Accept(int listenFd) {
  SOCKET s = accept(static_cast<SOCKET>(listenFd), nullptr, nullptr);
  if (s == INVALID_SOCKET) return -1;
  SetNonBlocking(static_cast<int>(s));
  return static_cast<int>(s);
}

// Winsock polls sockets only: the wake pair is a connected pair of loopback sockets.
inline bool WakePair(int fds[2]) {
  int l = Socket();
  if (l < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int len = sizeof a;
  bool ok = bind(static_cast<SOCKET>(l), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            listen(static_cast<SOCKET>(l), 1) == 0 &&
            getsockname(static_cast<SOCKET>(l), reinterpret_cast<sockaddr*>(&a), &len) == 0;
  int w = ok ? Socket() : -1;
  ok = w >= 0 && connect(static_cast<SOCKET>(w), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  int r = ok ? Accept(l) : -1;
  Close(l);
  if (r < 0) {
    if (w >= 0) Close(w);
    return false;
  }
  fds[0] = r;
  fds[1] = w;
  return true;
}

inline void Wake(int fd) {
  char b = 'x';
  send(static_cast<SOCKET>(fd), &b, 1, 0);
}
#else
constexpr int kNoSignal = MSG_NOSIGNAL;

inline int LastError() {
  return errno;
}

inline int Socket() {
  return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

inline void SetNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL, 0);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

inline int Close(int fd) {
  return close(fd);
}

inline int Poll(pollfd* p, unsigned n, int timeoutMs) {
  return poll(p, n, timeoutMs);
}

inline pollfd PollEntry(int fd, short events) {
  return pollfd{fd, events, 0};
}

inline int Accept(int listenFd) {
  return accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
}

inline bool WakePair(int fds[2]) {
  return pipe(fds) == 0;
}

inline void Wake(int fd) {
  char b = 'x';
  [[maybe_unused]] ssize_t w = write(fd, &b, 1);
}
#endif

}  // namespace fakesock
