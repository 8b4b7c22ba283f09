// The running program's command channel: on Linux a Unix socket beside the instance lock, in
// the user's private folder; on Windows a named pipe of the user's session. A later start with a
// command (quit, toggle, toggle-money, toggle-compact, show, group ID, reload) connects, sends one
// line and reads one answer line. The running side obeys only peers of its own user, serves a few
// connections at a time, closes one that has not sent its line within a few seconds, and keeps
// listening when it runs out of descriptors.
#pragma once
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <string>

class QLocalServer;
class QSocketNotifier;
#ifdef _WIN32
class QLocalSocket;
using TChannelSocket = QLocalSocket;
#else
class TChannelSocket;  // platform/linux/ChannelSocket.h: an accepted Unix socket
#endif

class TInstanceServer : public QObject {
  Q_OBJECT
 public:
  // The handler gets the command line (at most 64 bytes) and answers true when it was carried
  // out, false for a command it does not know or could not carry out.
  using Handler = std::function<bool(const std::string& command)>;

  explicit TInstanceServer(QObject* parent = nullptr);
  ~TInstanceServer() override;
  // Listens on path (replacing a stale socket there: the caller holds the instance lock).
  // False, with the reason in error, when the socket cannot be made. One file per platform.
  bool Listen(const std::string& path, std::string& error);
  // Commands that arrive before a handler is set wait for it.
  void SetHandler(Handler handler);

  // Connections open at once; a connection that has not sent its line within the idle time
  // is closed.
  static constexpr int kMaxConnections = 4;
  static constexpr int kIdleMs = 3000;

 private:
  void Accept();  // one file per platform
  // Takes an accepted connection of the user's own; the oldest open one is closed when
  // kMaxConnections are open.
  void Adopt(TChannelSocket* socket);
  void Serve(TChannelSocket* socket);
#ifdef _WIN32
  QLocalServer* FServer = nullptr;
#else
  void CloseListener();
  int FListenFd = -1;
  QSocketNotifier* FNotifier = nullptr;
  bool FOutOfDescriptorsLogged = false;
#endif
  std::deque<QPointer<TChannelSocket>> FOpen;
  bool FBusyLogged = false;
  Handler FHandler;
};

enum class TInstanceSendResult {
  Done,        // the running program carried the command out
  NotRunning,  // nothing listens on the channel
  Failed,      // the program answered with an error, or did not answer in time
};

// Sends one command word to the program listening on path and waits up to timeoutMs for its
// answer. Needs no Qt event loop. error: what went wrong, for the user.
TInstanceSendResult SendInstanceCommand(const std::string& path, const std::string& command,
                                        std::string& error, int timeoutMs = 5000);

// The result of a command from the running program's answer line (without its line end).
TInstanceSendResult InstanceAnswerResult(const std::string& answer, std::string& error);

// Whether the process on the other end of a connection the server accepted runs as this
// process's user (one file per platform).
bool InstanceChannelPeerIsOwnUser(TChannelSocket* socket);

#ifndef _WIN32
// The user id of the process on the other end of a connected Unix socket, or -1.
long PeerUid(int socketFd);
#endif
