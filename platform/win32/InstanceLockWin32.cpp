// The instance lock on Windows: a named mutex in the session's namespace ("Local\"). Windows
// closes the handle, and so drops the mutex, when the process ends for whatever reason.
#include <windows.h>

#include <string>

#include "platform/InstanceLock.h"
#include "rt/win32/Win32Text.h"

namespace {

// Keeps only characters that are safe in a kernel object name (no backslash).
std::string SafePart(const std::string& s) {
  std::string r;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '.';
    r += ok ? c : '_';
  }
  return r;
}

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

 private:
  std::wstring FName;
  HANDLE FMutex = nullptr;
};

}  // namespace

// folder: kept apart as a part of the name, so that tests get their own lock.
std::unique_ptr<IInstanceLock> CreateInstanceLockIn(const std::string& folder,
                                                    const std::string& name) {
  return std::make_unique<TInstanceLockWin32>(
      Win32Wide("Local\\" + SafePart(name) + "-" + SafePart(folder)));
}

std::unique_ptr<IInstanceLock> CreateInstanceLock(const std::string& name) {
  // "Local\" scopes the name to the user's logon session.
  return std::make_unique<TInstanceLockWin32>(Win32Wide("Local\\" + SafePart(name)));
}
