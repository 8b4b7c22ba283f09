// The instance lock on Linux: flock() on a per-user file. The kernel drops the lock with the
// last descriptor of the file, that is when the process ends for whatever reason.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/InstanceLock.h"

namespace {

// A stable short name for the key (FNV-1a, 64 bits), the same in every build.
std::string KeyDigest(const std::string& key) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : key) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// Two spellings of one file (a trailing slash in the data folder, "..", a symbolic link on
// the way) are one key.
std::string NormalKey(const std::string& key) {
  if (key.empty()) return key;
  std::error_code ec;
  std::filesystem::path p =
      std::filesystem::weakly_canonical(std::filesystem::absolute(key, ec), ec);
  return ec ? std::filesystem::path(key).lexically_normal().string() : p.string();
}

std::string BaseName(const std::string& name, const std::string& key) {
  std::string file = InstanceLockNamePart(name) + "-" + std::to_string(getuid());
  if (!key.empty()) file += "-" + KeyDigest(NormalKey(key));
  return file;
}

class TInstanceLockLinux : public IInstanceLock {
 public:
  TInstanceLockLinux(std::string folder, std::string base, std::string folderError)
      : FFolder(std::move(folder)), FBase(std::move(base)), FFolderError(std::move(folderError)) {}
  ~TInstanceLockLinux() override {
    if (FFd >= 0) close(FFd);
  }

  TInstanceLockResult Acquire() override {
    if (FFd >= 0) return TInstanceLockResult::Acquired;
    FError.clear();
    if (!FFolderError.empty()) {
      FError = FFolderError;
      return TInstanceLockResult::Unsafe;
    }
    const std::string path = LockPath();
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      FError = path + ": " + std::strerror(errno);
      return TInstanceLockResult::Failed;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_uid != getuid()) {
      // A file another user put there first: holding it would let them hold us out.
      close(fd);
      FError = "锁文件“" + path + "”属于其他用户，拒绝使用";
      return TInstanceLockResult::Unsafe;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      close(fd);
      if (err == EWOULDBLOCK) return TInstanceLockResult::AlreadyRunning;
      FError = path + ": " + std::strerror(err);
      return TInstanceLockResult::Failed;
    }
    FFd = fd;
    return TInstanceLockResult::Acquired;
  }

  std::string Error() const override { return FError; }
  std::string LockPath() const override { return FFolder + "/" + FBase + ".lock"; }
  std::string ChannelPath() const override { return FFolder + "/" + FBase + ".sock"; }

 private:
  std::string FFolder;
  std::string FBase;
  std::string FFolderError;
  std::string FError;
  int FFd = -1;
};

}  // namespace

bool EnsurePrivateFolder(const std::string& path, std::string& error) {
  const uid_t uid = getuid();
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "无法创建文件夹“" + path + "”：" + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    error = "无法读取文件夹“" + path + "”：" + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = "“" + path + "”不是文件夹（可能是他人放置的链接），拒绝使用";
    return false;
  }
  if (st.st_uid != uid) {
    error = "文件夹“" + path + "”属于其他用户（uid " + std::to_string(st.st_uid) +
            "），拒绝使用；请删除它或设置 XDG_RUNTIME_DIR";
    return false;
  }
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) {
    error = "无法收紧文件夹“" + path + "”的权限：" + std::strerror(errno);
    return false;
  }
  return true;
}

std::string InstanceFolder(const std::string& name, const std::string& fallbackBase) {
  // XDG_RUNTIME_DIR is private to the user; /tmp is shared, hence a folder of our own there.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (runtime != nullptr && *runtime == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == getuid())
    return runtime;
  std::string base = fallbackBase;
  if (base.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
  }
  return base + "/" + InstanceLockNamePart(name) + "-" + std::to_string(getuid());
}

std::unique_ptr<IInstanceLock> CreateInstanceLockIn(const std::string& folder,
                                                    const std::string& name,
                                                    const std::string& key) {
  return std::make_unique<TInstanceLockLinux>(folder, BaseName(name, key), "");
}

std::unique_ptr<IInstanceLock> CreateInstanceLock(const std::string& name, const std::string& key) {
  const std::string folder = InstanceFolder(name);
  std::string error;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const bool own = runtime != nullptr && folder == runtime;
  if (!own) EnsurePrivateFolder(folder, error);
  return std::make_unique<TInstanceLockLinux>(folder, BaseName(name, key), error);
}
