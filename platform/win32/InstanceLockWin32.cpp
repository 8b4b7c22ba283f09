// The instance lock on Windows: LockFileEx on a file beside the configuration file, held open
// so that it cannot be removed. Windows drops the lock with the file's handle, that is when
// the process ends for whatever reason.
// The command channel is a named pipe whose name comes from the configuration file's path, so
// every start on that file finds it.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/InstanceLock.h"
#include "rt/win32/Win32Text.h"

namespace {

class TInstanceLockWin32 : public IInstanceLock {
 public:
  TInstanceLockWin32(std::string lockPath, std::string channel)
      : FLockPath(std::move(lockPath)), FChannel(std::move(channel)) {}
  ~TInstanceLockWin32() override {
    if (FFile != INVALID_HANDLE_VALUE) CloseHandle(FFile);
  }

  TInstanceLockResult Acquire() override {
    if (FFile != INVALID_HANDLE_VALUE) return TInstanceLockResult::Acquired;
    FError.clear();
    const std::filesystem::path wide(Win32Wide(FLockPath));
    std::error_code ec;
    if (wide.has_parent_path())  // a failure shows at the open below
      std::filesystem::create_directories(wide.parent_path(), ec);
    // A link at the lock's path is opened as itself, never followed. Without FILE_SHARE_DELETE
    // the file can be neither removed nor renamed while it is held, so no later start can make
    // a new file of that name and lock it beside the running program.
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      FError = "无法创建锁文件“" + FLockPath + "”：" + Win32ErrorText(GetLastError());
      return TInstanceLockResult::Failed;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
      CloseHandle(h);
      FError = "锁文件“" + FLockPath + "”不是普通文件，拒绝使用";
      return TInstanceLockResult::Unsafe;
    }
    OVERLAPPED at{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      const DWORD err = GetLastError();
      CloseHandle(h);
      if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING)
        return TInstanceLockResult::AlreadyRunning;
      FError = FLockPath + ": " + Win32ErrorText(err);
      return TInstanceLockResult::Failed;
    }
    FFile = h;
    return TInstanceLockResult::Acquired;
  }
  std::string Error() const override { return FError; }
  std::string LockPath() const override { return FLockPath; }
  // The pipe's name is the same for every start on the file: nothing to publish.
  std::string ChannelPath() const override { return FChannel; }

 private:
  std::string FLockPath;
  std::string FChannel;
  std::string FError;
  HANDLE FFile = INVALID_HANDLE_VALUE;
};

// Pipe names are machine-wide; the session keeps two users' programs apart.
std::string ChannelName(const std::string& lockName) {
  DWORD session = 0;
  if (!ProcessIdToSessionId(GetCurrentProcessId(), &session))
    std::fprintf(stderr, "quovix: no session id (error %lu); the channel name has none\n",
                 GetLastError());
  return lockName + "-s" + std::to_string(session);
}

std::string TempFolder() {
  wchar_t buf[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buf);
  return n > 0 && n <= MAX_PATH ? Win32Utf8(std::wstring(buf, n)) : std::string(".\\");
}

}  // namespace

// folder: where the lock file goes and a part of the pipe's name, so that tests get their own.
std::unique_ptr<IInstanceLock> CreateInstanceLockIn(const std::string& folder,
                                                    const std::string& name,
                                                    const std::string& key) {
  const std::string lockName = InstanceLockNamePart(name) + "-" + InstanceLockNamePart(folder) +
                               "-" + InstanceLockNamePart(key);
  return std::make_unique<TInstanceLockWin32>(
      folder + "\\" + InstanceLockNamePart(name) + "-" + InstanceLockNamePart(key) + ".lock",
      ChannelName(lockName));
}

std::unique_ptr<IInstanceLock> CreateInstanceLock(const std::string& name, const std::string& key) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a of the key
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  const std::string lockName = InstanceLockNamePart(name) + "-" + std::to_string(h);
  // No configuration file (the start fails on it): a lock of the user's in the temporary folder.
  const std::string lockPath = key.empty() ? TempFolder() + lockName + ".lock" : key + ".lock";
  return std::make_unique<TInstanceLockWin32>(lockPath, ChannelName(lockName));
}
