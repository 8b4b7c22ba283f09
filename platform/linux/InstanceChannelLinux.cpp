// The command channel on Linux: QLocalServer on the running side; a plain Unix socket on the
// sending side, which runs without an application object. Both ends check the other's user
// id (SO_PEERCRED), so a socket placed by another user is neither obeyed nor talked to.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/InstanceChannel.h"

namespace {
constexpr int kMaxCommandLength = 64;
}

long PeerUid(int socketFd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return -1;
  return static_cast<long>(cred.uid);
}

TInstanceServer::TInstanceServer(QObject* parent) : QObject(parent) {}

TInstanceServer::~TInstanceServer() = default;

bool TInstanceServer::Listen(const std::string& path, std::string& error) {
  delete FServer;
  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  const QString name = QString::fromStdString(path);
  QLocalServer::removeServer(name);
  if (!FServer->listen(name)) {
    error = path + ": " + FServer->errorString().toStdString();
    return false;
  }
  connect(FServer, &QLocalServer::newConnection, this, &TInstanceServer::Accept);
  return true;
}

void TInstanceServer::SetHandler(Handler handler) {
  FHandler = std::move(handler);
  if (FServer == nullptr) return;
  for (QLocalSocket* s : FServer->findChildren<QLocalSocket*>())
    if (s->canReadLine()) Serve(s);
}

void TInstanceServer::Accept() {
  while (QLocalSocket* socket = FServer->nextPendingConnection()) {
    if (PeerUid(static_cast<int>(socket->socketDescriptor())) != static_cast<long>(getuid())) {
      qWarning("command channel: a connection from another user was refused");
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Serve(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->canReadLine()) Serve(socket);
  }
}

void TInstanceServer::Serve(QLocalSocket* socket) {
  if (!socket->canReadLine()) {
    if (socket->bytesAvailable() > kMaxCommandLength) socket->abort();
    return;
  }
  if (!FHandler) return;  // served when the handler is set
  const std::string command = socket->readLine(kMaxCommandLength + 1).trimmed().toStdString();
  // Answered before the command runs: quitting ends the process inside the handler.
  QPointer<QLocalSocket> guard(socket);
  Handler handler = FHandler;
  const bool known = command == "quit" || command == "toggle" || command == "show";
  socket->write(known ? "ok\n" : "error unknown command\n");
  socket->flush();
  socket->waitForBytesWritten(1000);
  if (known && !handler(command)) qWarning("command channel: \"%s\" failed", command.c_str());
  if (guard) guard->disconnectFromServer();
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
  answer = answer.substr(0, answer.find('\n'));
  if (answer == "ok") return TInstanceSendResult::Done;
  error = answer.empty() ? "正在运行的 Quovix 没有应答" : "正在运行的 Quovix 拒绝了命令：" + answer;
  return TInstanceSendResult::Failed;
}
