// The command channel on Linux: a Unix socket. The listening side accepts itself (a
// QLocalServer gives up listening, and removes its socket, at the first failed accept: a full
// descriptor table would end the channel for the rest of the run), and reads each connection
// itself (TChannelSocket). The sending side is a plain socket, which runs without an
// application object. Both ends check the other's user id
// (SO_PEERCRED), so a socket placed by another user is neither obeyed nor talked to.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/InstanceChannel.h"
#include "platform/linux/ChannelSocket.h"

namespace {
// How long accepting pauses when the process has no descriptor left.
constexpr int kAcceptPauseMs = 250;

bool FillAddress(const std::string& path, sockaddr_un& addr, std::string& error) {
  addr = {};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    error = "通信路径过长：" + path;
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}
}  // namespace

TInstanceServer::~TInstanceServer() {
  CloseListener();
}

void TInstanceServer::CloseListener() {
  delete FNotifier;
  FNotifier = nullptr;
  if (FListenFd >= 0) close(FListenFd);
  FListenFd = -1;
}

bool TInstanceServer::Listen(const std::string& path, std::string& error) {
  CloseListener();
  sockaddr_un addr{};
  if (!FillAddress(path, addr, error)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  // A stale socket of an earlier run: the caller holds the instance lock.
  if (unlink(path.c_str()) != 0 && errno != ENOENT)
    qWarning("command channel: could not remove %s: %s", path.c_str(), std::strerror(errno));
  // Made readable by the user only from the start (the folder is private as well).
  const mode_t old = umask(0077);
  const int bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  const int bindErrno = errno;
  umask(old);
  if (bound != 0 || listen(fd, 16) != 0) {
    error = path + ": " + std::strerror(bound != 0 ? bindErrno : errno);
    close(fd);
    return false;
  }
  FListenFd = fd;
  FNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, &TInstanceServer::Accept);
  return true;
}

void TInstanceServer::Accept() {
  for (;;) {
    const int fd = accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // The connection waits in the queue; listening goes on once descriptors are back.
        if (!FOutOfDescriptorsLogged)
          qWarning("command channel: accept failed (%s); trying again", std::strerror(errno));
        FOutOfDescriptorsLogged = true;
        FNotifier->setEnabled(false);
        QTimer::singleShot(kAcceptPauseMs, this, [this] {
          if (FNotifier != nullptr) FNotifier->setEnabled(true);
        });
        return;
      }
      qWarning("command channel: accept failed: %s", std::strerror(errno));
      return;
    }
    FOutOfDescriptorsLogged = false;
    if (PeerUid(fd) != static_cast<long>(getuid())) {
      qWarning("command channel: a connection from another user was refused");
      close(fd);
      continue;
    }
    Adopt(new TChannelSocket(fd, this));
  }
}

long PeerUid(int socketFd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return -1;
  return static_cast<long>(cred.uid);
}

bool InstanceChannelPeerIsOwnUser(TChannelSocket* socket) {
  return PeerUid(static_cast<int>(socket->socketDescriptor())) == static_cast<long>(getuid());
}

TInstanceSendResult SendInstanceCommand(const std::string& path, const std::string& command,
                                        std::string& error, int timeoutMs) {
  sockaddr_un addr{};
  if (!FillAddress(path, addr, error)) return TInstanceSendResult::Failed;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return TInstanceSendResult::Failed;
  }
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno == ENOENT || errno == ECONNREFUSED) return TInstanceSendResult::NotRunning;
    error = path + ": " + std::strerror(errno);
    return TInstanceSendResult::Failed;
  }
  if (PeerUid(fd) != static_cast<long>(getuid())) {
    error = "通信端口“" + path + "”属于其他用户，拒绝使用";
    return TInstanceSendResult::Failed;
  }
  const std::string line = command + "\n";
  if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
    error = std::string("send: ") + std::strerror(errno);
    return TInstanceSendResult::Failed;
  }
  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (answer.find('\n') == std::string::npos && answer.size() < 256) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
      error = "正在运行的 Quovix 没有及时应答";
      return TInstanceSendResult::Failed;
    }
    char buf[128];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    answer.append(buf, static_cast<size_t>(n));
  }
  return InstanceAnswerResult(answer.substr(0, answer.find('\n')), error);
}
