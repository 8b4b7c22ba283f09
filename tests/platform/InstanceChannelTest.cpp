// The running side of the command channel against its own user's misbehaviour: a crowd of
// silent connections, and a process without a free descriptor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/InstanceChannel.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::mutex gLogMutex;
std::vector<std::string> gLog;

void CollectMessages(QtMsgType, const QMessageLogContext&, const QString& text) {
  std::lock_guard<std::mutex> hold(gLogMutex);
  gLog.push_back(text.toStdString());
}

bool Logged(const std::string& part) {
  std::lock_guard<std::mutex> hold(gLogMutex);
  for (const std::string& line : gLog)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// Runs the event loop until done() holds or ms have passed; answers done().
bool Spin(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// A connection that never sends anything; -1 when the queue is full for now.
int SilentConnection(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Whether the server has closed the connection (end of stream or reset).
bool ClosedByServer(int fd) {
  char c;
  const ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

class CommandChannel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "instance_channel_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    qInstallMessageHandler(CollectMessages);
  }
  void SetUp() override {
    FPath = FDir.File("quovix.sock");
    std::string error;
    ASSERT_TRUE(FServer.Listen(FPath, error)) << error;
    FServer.SetHandler([this](const std::string& command) {
      FCommands.push_back(command);
      return true;
    });
  }

  // Sends a command from another thread while the event loop runs here.
  TInstanceSendResult Send(const std::string& command, std::string& error) {
    auto result = std::async(std::launch::async, [this, command, &error] {
      return SendInstanceCommand(FPath, command, error, 5000);
    });
    Spin([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
         8000);
    return result.get();
  }

  TTempDir FDir{"quovix-channel"};
  std::string FPath;
  TInstanceServer FServer;
  std::vector<std::string> FCommands;
};

TEST_F(CommandChannel, SilentConnectionsAreClosedAndCommandsStillServed) {
  std::vector<int> silent;
  for (int i = 0; i < 40; ++i) {
    int fd = -1;
    Spin([&] { return (fd = SilentConnection(FPath)) >= 0; }, 2000);
    ASSERT_GE(fd, 0) << "connection " << i;
    silent.push_back(fd);
    QCoreApplication::processEvents();
  }
  Spin([] { return false; }, 300);
  // No more than a handful stay open; a command is served beside them.
  int open = 0;
  for (int fd : silent) open += ClosedByServer(fd) ? 0 : 1;
  EXPECT_LE(open, TInstanceServer::kMaxConnections);
  std::string error;
  EXPECT_EQ(Send("show", error), TInstanceSendResult::Done) << error;
  EXPECT_EQ(FCommands, std::vector<std::string>{"show"});
  // The silent ones left are closed after the idle time, with a line in the log.
  EXPECT_TRUE(Spin(
      [&] {
        for (int fd : silent)
          if (!ClosedByServer(fd)) return false;
        return true;
      },
      TInstanceServer::kIdleMs + 2000));
  EXPECT_TRUE(Logged("sent no command"));
  for (int fd : silent) close(fd);
}

// A raw client: sends the pieces with a pause between them, optionally ends its sending side,
// and reads what the server answers until it closes the connection.
std::string RawExchange(const std::string& path, const std::vector<std::string>& pieces,
                        bool endSending) {
  const int fd = SilentConnection(path);
  if (fd < 0) return "<no connection>";
  std::string answer;
  for (const std::string& piece : pieces) {
    pollfd out{fd, POLLOUT, 0};
    poll(&out, 1, 1000);
    (void)!send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  if (endSending) shutdown(fd, SHUT_WR);
  for (;;) {
    pollfd in{fd, POLLIN, 0};
    if (poll(&in, 1, 5000) <= 0) break;
    char buf[128];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    answer.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return answer;
}

struct RawCase {
  const char* name;
  std::vector<std::string> pieces;
  bool endSending;
  const char* answer;   // what the client reads before the server closes
  const char* command;  // what reaches the handler; "" for nothing
};

class CommandChannelRaw : public CommandChannel, public ::testing::WithParamInterface<RawCase> {};

// How a connection's bytes become a command: a line may come in pieces, a client may end its
// sending side right after the line, and a line too long for a command closes the connection.
TEST_P(CommandChannelRaw, LineToCommand) {
  const RawCase& c = GetParam();
  auto answer =
      std::async(std::launch::async, [&] { return RawExchange(FPath, c.pieces, c.endSending); });
  Spin([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 8000);
  EXPECT_EQ(answer.get(), c.answer);
  const std::vector<std::string> none;
  EXPECT_EQ(FCommands, *c.command ? std::vector<std::string>{c.command} : none);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandChannelRaw,
    ::testing::Values(RawCase{"InPieces", {"tog", "gle", "\n"}, false, "ok\n", "toggle"},
                      RawCase{
                          "SpacesAndCarriageReturn", {"  reload \r\n"}, false, "ok\n", "reload"},
                      RawCase{"SendingEndedAfterTheLine", {"show\n"}, true, "ok\n", "show"},
                      RawCase{"TooLong", {std::string(100, 'x')}, false, "", ""},
                      RawCase{"EndedWithoutALine", {"quit"}, true, "", ""}),
    [](const ::testing::TestParamInfo<RawCase>& testCase) { return testCase.param.name; });

// With no descriptor left the listener logs it and keeps its socket; once descriptors are
// back, the command that waited in the queue is served.
TEST_F(CommandChannel, RunningOutOfDescriptorsKeepsTheChannel) {
  int result[2];
  ASSERT_EQ(pipe2(result, O_CLOEXEC), 0);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> filler;
  for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
  ASSERT_EQ(errno, EMFILE);

  // The client runs in a process of its own, with descriptors of its own.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int fd : filler) close(fd);  // the table is a copy of the parent's
    std::string error;
    const char r =
        SendInstanceCommand(FPath, "toggle", error, 8000) == TInstanceSendResult::Done ? 'y' : 'n';
    (void)!write(result[1], &r, 1);
    _exit(0);
  }
  Spin([] { return Logged("accept failed"); }, 3000);
  EXPECT_TRUE(Logged("accept failed"));
  Spin([] { return false; }, 500);
  EXPECT_TRUE(fs::exists(FPath)) << "the socket was removed";

  for (int fd : filler) close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);
  char r = 0;
  pollfd p{result[0], POLLIN, 0};
  Spin([&] { return poll(&p, 1, 0) > 0; }, 8000);
  EXPECT_EQ(read(result[0], &r, 1), 1);
  EXPECT_EQ(r, 'y');
  EXPECT_EQ(FCommands, std::vector<std::string>{"toggle"});
  waitpid(child, nullptr, 0);
  close(result[0]);
  close(result[1]);
}

}  // namespace
