// The instance lock on Linux: flock() on a per-user file. The kernel drops the lock with the
// last descriptor of the file, that is when the process ends for whatever reason.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/InstanceLock.h"

namespace {

// Keeps only characters that are safe in a file name.
std::string SafePart(const std::string& s) {
  std::string r;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '.';
    r += ok ? c : '_';
  }
  return r;
}

class TInstanceLockLinux : public IInstanceLock {
 public:
  explicit TInstanceLockLinux(std::string path) : FPath(std::move(path)) {}
  ~TInstanceLockLinux() override {
    if (FFd >= 0) close(FFd);
  }

  TInstanceLockResult Acquire() override {
    if (FFd >= 0) return TInstanceLockResult::Acquired;
    int fd = open(FPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return TInstanceLockResult::Failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      close(fd);
      return err == EWOULDBLOCK ? TInstanceLockResult::AlreadyRunning : TInstanceLockResult::Failed;
    }
    FFd = fd;
    return TInstanceLockResult::Acquired;
  }

 private:
  std::string FPath;
  int FFd = -1;
};

std::string LockFileName(const std::string& name) {
  // A session is a user on one display; without a display the user alone.
  const char* display = std::getenv("DISPLAY");
  std::string file = SafePart(name) + "-" + std::to_string(getuid());
  if (display != nullptr && *display != '\0') file += "-" + SafePart(display);
  return file + ".lock";
}

}  // namespace

std::unique_ptr<IInstanceLock> CreateInstanceLockIn(const std::string& folder,
                                                    const std::string& name) {
  return std::make_unique<TInstanceLockLinux>(folder + "/" + LockFileName(name));
}

std::unique_ptr<IInstanceLock> CreateInstanceLock(const std::string& name) {
  // XDG_RUNTIME_DIR is private to the user; /tmp is shared, hence the uid in the file name.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder = "/tmp";
  struct stat st {};
  if (runtime != nullptr && *runtime == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == getuid())
    folder = runtime;
  return CreateInstanceLockIn(folder, name);
}
