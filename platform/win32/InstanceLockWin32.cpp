// The instance lock on Windows: a named mutex in the session's namespace ("Local\"). Windows
// closes the handle, and so drops the mutex, when the process ends for whatever reason.
#include <windows.h>

#include <cstdint>

#include <string>

#include "platform/InstanceLock.h"
#include "rt/win32/Win32Text.h"

namespace {

class TInstanceLockWin32 : public IInstanceLock {
 public:
  explicit TInstanceLockWin32(std::wstring name) : FName(std::move(name)) {}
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
  // A named mutex has no file; the running program is found by its window.
  std::string LockPath() const override { return ""; }
  std::string ChannelPath() const override { return ""; }

 private:
  std::wstring FName;
  HANDLE FMutex = nullptr;
};

}  // namespace

// folder: kept apart as a part of the name, so that tests get their own lock.
std::unique_ptr<IInstanceLock> CreateInstanceLockIn(const std::string& folder,
                                                    const std::string& name,
                                                    const std::string& key) {
  return std::make_unique<TInstanceLockWin32>(Win32Wide("Local\\" + InstanceLockNamePart(name) +
                                                        "-" + InstanceLockNamePart(folder) + "-" +
                                                        InstanceLockNamePart(key)));
}

std::unique_ptr<IInstanceLock> CreateInstanceLock(const std::string& name, const std::string& key) {
  // "Local\" scopes the name to the user's logon session; one lock per configuration file.
  uint64_t h = 1469598103934665603ull;  // FNV-1a of the key
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  return std::make_unique<TInstanceLockWin32>(
      Win32Wide("Local\\" + InstanceLockNamePart(name) + "-" + std::to_string(h)));
}
