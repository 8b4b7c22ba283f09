// One accepted connection of the command channel on Linux: a connected Unix socket read through
// a socket notifier. It offers the few calls of a local socket the channel uses (lines in, a
// short answer out), so the program needs no network module for its command channel.
#pragma once
#include <QByteArray>
#include <QObject>

class QSocketNotifier;

class TChannelSocket : public QObject {
  Q_OBJECT
 public:
  // Takes over fd (connected, non-blocking); closes it when done.
  TChannelSocket(int fd, QObject* parent);
  ~TChannelSocket() override;

  qintptr socketDescriptor() const { return FFd; }
  bool canReadLine() const { return FIn.contains('\n'); }
  qint64 bytesAvailable() const { return FIn.size(); }
  // Up to and including the first line end, at most maxSize - 1 bytes (as QIODevice does).
  QByteArray readLine(qint64 maxSize);
  // Queues data for sending; flush and waitForBytesWritten send it.
  qint64 write(const char* data);
  bool flush();
  bool waitForBytesWritten(int msecs);
  // Sends what is queued (waiting up to a second), then closes: disconnected follows.
  void disconnectFromServer();
  // Closes at once, dropping what is queued: disconnected follows.
  void abort();

 signals:
  void readyRead();
  void disconnected();

 private:
  void ReadAvailable();
  void Close();

  // More than a command line ever needs; reading pauses beyond it (the channel closes such a
  // connection anyway).
  static constexpr qsizetype kMaxBuffered = 4096;

  int FFd;
  QSocketNotifier* FNotifier = nullptr;
  QByteArray FIn;
  QByteArray FOut;
};
