// The running side of the command channel once a connection is accepted, the same on every
// platform (the listeners are in the platform files).
#include <QPointer>
#include <QTimer>

#include "platform/InstanceChannel.h"

#ifdef _WIN32
#include <QLocalSocket>
#else
#include "platform/linux/ChannelSocket.h"
#endif

namespace {
constexpr int kMaxCommandLength = 64;
}

TInstanceServer::TInstanceServer(QObject* parent) : QObject(parent) {}

void TInstanceServer::SetHandler(Handler handler) {
  FHandler = std::move(handler);
  for (TChannelSocket* s : findChildren<TChannelSocket*>())
    if (s->canReadLine()) Serve(s);
}

void TInstanceServer::Adopt(TChannelSocket* socket) {
  socket->setParent(this);
  std::erase_if(FOpen, [](const QPointer<TChannelSocket>& s) { return s.isNull(); });
  if (static_cast<int>(FOpen.size()) >= kMaxConnections) {
    // The oldest connection gives way: a burst of silent ones cannot hold the channel, and a
    // command that is sent at once is served before it could be pushed out.
    if (!FBusyLogged)
      qWarning("command channel: more than %d connections at once; the oldest are closed",
               kMaxConnections);
    FBusyLogged = true;
    TChannelSocket* oldest = FOpen.front();
    FOpen.pop_front();
    oldest->abort();
    oldest->deleteLater();
  } else if (FOpen.empty()) {
    FBusyLogged = false;
  }
  FOpen.emplace_back(socket);
  // A connection that says nothing, or says it slowly, must not hold a place for long.
  auto* idle = new QTimer(socket);
  idle->setSingleShot(true);
  connect(idle, &QTimer::timeout, socket, [socket] {
    qWarning("command channel: a connection sent no command within %d ms and was closed", kIdleMs);
    socket->abort();
    socket->deleteLater();
  });
  idle->start(kIdleMs);
  connect(socket, &TChannelSocket::readyRead, this, [this, socket] { Serve(socket); });
  connect(socket, &TChannelSocket::disconnected, socket, &QObject::deleteLater);
  if (socket->canReadLine()) Serve(socket);
}

void TInstanceServer::Serve(TChannelSocket* socket) {
  if (!socket->canReadLine()) {
    if (socket->bytesAvailable() > kMaxCommandLength) {
      qWarning("command channel: a line longer than %d bytes; the connection was closed",
               kMaxCommandLength);
      socket->abort();
    }
    return;
  }
  if (!FHandler) return;  // served when the handler is set
  const std::string command = socket->readLine(kMaxCommandLength + 1).trimmed().toStdString();
  QPointer<TChannelSocket> guard(socket);
  Handler handler = FHandler;
  auto answer = [socket](bool ok) {
    socket->write(ok ? "ok\n" : "error unknown command\n");
    socket->flush();
    socket->waitForBytesWritten(1000);
  };
  if (command == "quit") {
    // Answered before the command runs: quitting ends the process inside the handler.
    answer(true);
    if (!handler(command)) qWarning("command channel: \"%s\" failed", command.c_str());
  } else {
    // The handler knows the other commands (toggle, toggle-money, toggle-compact, show, group ID,
    // reload) and
    // refuses the rest; the answer says which.
    const bool done = handler(command);
    if (guard) answer(done);
  }
  if (guard) guard->disconnectFromServer();
}

TInstanceSendResult InstanceAnswerResult(const std::string& answer, std::string& error) {
  if (answer == "ok") return TInstanceSendResult::Done;
  error = answer.empty() ? "正在运行的 Quovix 没有应答" : "正在运行的 Quovix 拒绝了命令：" + answer;
  return TInstanceSendResult::Failed;
}
