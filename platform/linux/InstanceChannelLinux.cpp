// The command channel on Linux: a Unix socket. The sending side is a plain socket, which runs
// without an application object. Both ends check the other's user id (SO_PEERCRED), so a
// socket placed by another user is neither obeyed nor talked to.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalSocket>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/InstanceChannel.h"

long PeerUid(int socketFd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return -1;
  return static_cast<long>(cred.uid);
}

bool InstanceChannelPeerIsOwnUser(QLocalSocket* socket) {
  return PeerUid(static_cast<int>(socket->socketDescriptor())) == static_cast<long>(getuid());
}

TInstanceSendResult SendInstanceCommand(const std::string& path, const std::string& command,
                                        std::string& error, int timeoutMs) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    error = "通信路径过长：" + path;
    return TInstanceSendResult::Failed;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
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
