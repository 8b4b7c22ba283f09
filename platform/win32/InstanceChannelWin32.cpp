// The command channel on Windows: a named pipe of the user's session. The running side's pipe
// (QLocalServer, UserAccessOption) admits the user's own processes only, and it checks the
// client's user again; the sending side talks to a pipe only when its server runs as the same
// user, so a pipe another user made first under the name is never obeyed nor talked to.
#include <windows.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/InstanceChannel.h"
#include "rt/win32/Win32Text.h"

namespace {

// The security identifier of the user a process runs as; empty when it cannot be read.
std::vector<BYTE> ProcessUserSid(DWORD pid) {
  const bool self = pid == GetCurrentProcessId();
  HANDLE process =
      self ? GetCurrentProcess() : OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return {};
  std::vector<BYTE> sid;
  HANDLE token = nullptr;
  if (OpenProcessToken(process, TOKEN_QUERY, &token)) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buf(size);
    if (size > 0 && GetTokenInformation(token, TokenUser, buf.data(), size, &size)) {
      PSID user = reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid;
      const auto* first = static_cast<const BYTE*>(user);
      sid.assign(first, first + GetLengthSid(user));
    }
    CloseHandle(token);
  }
  if (!self) CloseHandle(process);
  return sid;
}

bool RunsAsMe(ULONG pid) {
  const std::vector<BYTE> other = ProcessUserSid(pid);
  return !other.empty() && other == ProcessUserSid(GetCurrentProcessId());
}

struct THandleCloser {
  HANDLE h;
  ~THandleCloser() { CloseHandle(h); }
};

}  // namespace

TInstanceServer::~TInstanceServer() = default;

bool TInstanceServer::Listen(const std::string& path, std::string& error) {
  delete FServer;
  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  FServer->setMaxPendingConnections(kMaxConnections);
  const QString name = QString::fromStdString(path);
  QLocalServer::removeServer(name);
  if (!FServer->listen(name)) {
    error = path + ": " + FServer->errorString().toStdString();
    return false;
  }
  connect(FServer, &QLocalServer::newConnection, this, &TInstanceServer::Accept);
  return true;
}

void TInstanceServer::Accept() {
  while (QLocalSocket* socket = FServer->nextPendingConnection()) {
    if (!InstanceChannelPeerIsOwnUser(socket)) {
      qWarning("command channel: a connection from another user was refused");
      socket->abort();
      socket->deleteLater();
      continue;
    }
    Adopt(socket);
  }
}

bool InstanceChannelPeerIsOwnUser(QLocalSocket* socket) {
  ULONG pid = 0;
  HANDLE pipe = reinterpret_cast<HANDLE>(socket->socketDescriptor());
  return GetNamedPipeClientProcessId(pipe, &pid) && RunsAsMe(pid);
}

TInstanceSendResult SendInstanceCommand(const std::string& path, const std::string& command,
                                        std::string& error, int timeoutMs) {
  if (path.empty()) return TInstanceSendResult::NotRunning;
  const std::wstring pipe = L"\\\\.\\pipe\\" + Win32Wide(path);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  auto msLeft = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                 std::chrono::steady_clock::now())
        .count();
  };
  HANDLE h = INVALID_HANDLE_VALUE;
  for (;;) {
    h = CreateFileW(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                    nullptr);
    if (h != INVALID_HANDLE_VALUE) break;
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND) return TInstanceSendResult::NotRunning;
    if (e != ERROR_PIPE_BUSY || msLeft() <= 0) {
      error = path + ": " + Win32ErrorText(e);
      return TInstanceSendResult::Failed;
    }
    WaitNamedPipeW(pipe.c_str(), static_cast<DWORD>(msLeft()));
  }
  THandleCloser closer{h};
  ULONG server = 0;
  if (!GetNamedPipeServerProcessId(h, &server) || !RunsAsMe(server)) {
    error = "通信端口“" + path + "”属于其他用户，拒绝使用";
    return TInstanceSendResult::Failed;
  }
  const std::string line = command + "\n";
  DWORD written = 0;
  if (!WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
      written != line.size()) {
    error = "WriteFile: " + Win32ErrorText(GetLastError());
    return TInstanceSendResult::Failed;
  }
  std::string answer;
  while (answer.find('\n') == std::string::npos && answer.size() < 256) {
    DWORD available = 0;
    if (!PeekNamedPipe(h, nullptr, 0, nullptr, &available, nullptr)) break;  // closed
    if (available == 0) {
      if (msLeft() <= 0) {
        error = "正在运行的 Quovix 没有及时应答";
        return TInstanceSendResult::Failed;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    char buf[128];
    DWORD n = 0;
    if (!ReadFile(h, buf, sizeof buf < available ? sizeof buf : available, &n, nullptr) || n == 0)
      break;
    answer.append(buf, n);
  }
  return InstanceAnswerResult(answer.substr(0, answer.find('\n')), error);
}
