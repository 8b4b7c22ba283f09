#include "platform/linux/ChannelSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

TChannelSocket::TChannelSocket(int fd, QObject* parent) : QObject(parent), FFd(fd) {
  FNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, &TChannelSocket::ReadAvailable);
}

TChannelSocket::~TChannelSocket() {
  delete FNotifier;
  if (FFd >= 0) close(FFd);
}

void TChannelSocket::ReadAvailable() {
  bool got = false;
  bool ended = false;
  while (FFd >= 0) {
    if (FIn.size() >= kMaxBuffered) {
      FNotifier->setEnabled(false);
      break;
    }
    char buf[512];
    const size_t room =
        std::min<size_t>(sizeof buf, static_cast<size_t>(kMaxBuffered - FIn.size()));
    const ssize_t n = recv(FFd, buf, room, 0);
    if (n > 0) {
      FIn.append(buf, n);
      got = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0) qWarning("command channel: a connection failed: %s", std::strerror(errno));
    ended = true;  // the peer closed its end, or the connection broke
    break;
  }
  QPointer<TChannelSocket> self(this);
  if (got) emit readyRead();
  if (self && ended) Close();
}

QByteArray TChannelSocket::readLine(qint64 maxSize) {
  if (maxSize <= 1) return {};
  const qsizetype end = FIn.indexOf('\n');
  const qsizetype n = std::min<qsizetype>(end < 0 ? FIn.size() : end + 1, maxSize - 1);
  QByteArray line = FIn.left(n);
  FIn.remove(0, n);
  if (FNotifier != nullptr && !FNotifier->isEnabled() && FIn.size() < kMaxBuffered)
    FNotifier->setEnabled(true);
  return line;
}

qint64 TChannelSocket::write(const char* data) {
  const qint64 n = static_cast<qint64>(std::strlen(data));
  if (FFd >= 0) FOut.append(data, n);
  return FFd >= 0 ? n : -1;
}

bool TChannelSocket::flush() {
  while (FFd >= 0 && !FOut.isEmpty()) {
    const ssize_t n = send(FFd, FOut.constData(), FOut.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      FOut.remove(0, n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    // The peer has gone: nothing queued can reach it.
    qWarning("command channel: an answer could not be sent: %s", std::strerror(errno));
    FOut.clear();
    return false;
  }
  return FOut.isEmpty();
}

bool TChannelSocket::waitForBytesWritten(int msecs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(msecs);
  while (!flush() && FFd >= 0 && !FOut.isEmpty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd p{FFd, POLLOUT, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return false;
  }
  return FOut.isEmpty();
}

void TChannelSocket::disconnectFromServer() {
  if (!waitForBytesWritten(1000) && !FOut.isEmpty())
    qWarning("command channel: an answer was not taken within a second and was dropped");
  Close();
}

void TChannelSocket::abort() {
  FOut.clear();
  Close();
}

void TChannelSocket::Close() {
  if (FFd < 0) return;
  delete FNotifier;
  FNotifier = nullptr;
  close(FFd);
  FFd = -1;
  emit disconnected();
}
