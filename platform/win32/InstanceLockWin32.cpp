// The instance lock on Windows: a named mutex in the session's namespace ("Local\"). Windows
// closes the handle, and so drops the mutex, when the process ends for whatever reason.
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include <string>

#include "platform/InstanceLock.h"
#include "rt/win32/Win32Text.h"

namespace {

class TInstanceLockWin32 : public IInstanceLock {
 public:
  TInstanceLockWin32(std::wstring name, std::string channel)
      : FName(std::move(name)), FChannel(std::move(channel)) {}
  ~TInstanceLockWin32() override {
    if (FMutex != nullptr) CloseHandle(FMutex);
  }

  TInstanceLockResult Acquire() override {
    if (FMutex != nullptr) return TInstanceLockResult::Acquired;
    HANDLE h = CreateMutexW(nullptr, TRUE, FName.c_str());
    if (h == nullptr)
      return GetLastError() == ERROR_ACCESS_DENIED ? TInstanceLockResult::AlreadyRunning
                                                   : TInstanceLockResult::Failed;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
      CloseHandle(h);
      return TInstanceLockResult::AlreadyRunning;
    }
    FMutex = h;
    return TInstanceLockResult::Acquired;
  }
  std::string Error() const override { return ""; }
  // A named mutex has no file. The channel is a named pipe of the same name and session.
  std::string LockPath() const override { return ""; }
  std::string ChannelPath() const override { return FChannel; }

 private:
  std::wstring FName;
  std::string FChannel;
  HANDLE FMutex = nullptr;
};

// Pipe names are machine-wide; the session keeps two users' programs apart.
std::string ChannelName(const std::string& lockName) {
  DWORD session = 0;
  if (!ProcessIdToSessionId(GetCurrentProcessId(), &session))
    std::fprintf(stderr, "quovix: no session id (error %lu); the channel name has none\n",
                 GetLastError());
  return lockName + "-s" + std::to_string(session);
}

}  // namespace

// folder: kept apart as a part of the name, so that tests get their own lock.
std::unique_ptr<IInstanceLock> CreateInstanceLockIn(const std::string& folder,
                                                    const std::string& name,
                                                    const std::string& key) {
  const std::string lockName = InstanceLockNamePart(name) + "-" + InstanceLockNamePart(folder) +
                               "-" + InstanceLockNamePart(key);
  return std::make_unique<TInstanceLockWin32>(Win32Wide("Local\\" + lockName),
                                              ChannelName(lockName));
}

std::unique_ptr<IInstanceLock> CreateInstanceLock(const std::string& name, const std::string& key) {
  // "Local\" scopes the name to the user's logon session; one lock per configuration file.
  uint64_t h = 1469598103934665603ull;  // FNV-1a of the key
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  const std::string lockName = InstanceLockNamePart(name) + "-" + std::to_string(h);
  return std::make_unique<TInstanceLockWin32>(Win32Wide("Local\\" + lockName),
                                              ChannelName(lockName));
}
