// The running side of the command channel, the same on every platform: a QLocalServer (a Unix
// socket on Linux, a named pipe on Windows) open to the user's own processes only.
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include "platform/InstanceChannel.h"

namespace {
constexpr int kMaxCommandLength = 64;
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
    if (!InstanceChannelPeerIsOwnUser(socket)) {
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
  QPointer<QLocalSocket> guard(socket);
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
    // The handler knows the other commands (toggle, show, group ID, reload) and refuses the
    // rest; the answer says which.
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
