// The instance lock on Linux: flock() on a file beside the configuration file and on the
// configuration file's folder. The kernel drops both locks with the last descriptor, that is
// when the process ends for whatever reason. The holder writes its command socket's path into
// the file. The folder's lock is the guarantee: the lock file is a name anyone who may write
// the folder can remove, and a start after that would make and lock a new file of that name,
// while a folder that holds the configuration file can be neither removed nor replaced.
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

// Reads the channel address a running program wrote into its lock file: the first line, an
// absolute path. Empty when the file is missing, not a plain file of the user's, or holds none.
std::string ReadPublishedChannel(const std::string& lockPath) {
  const int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return "";
  struct stat st {};
  std::string text;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid()) {
    char buf[512];
    const ssize_t n = pread(fd, buf, sizeof buf, 0);
    if (n > 0) text.assign(buf, static_cast<size_t>(n));
  }
  close(fd);
  const size_t end = text.find('\n');
  if (end == std::string::npos) return "";
  text.resize(end);
  return !text.empty() && text.front() == '/' ? text : "";
}

// lockPath: the lock file beside the configuration file; storePath: the configuration file,
// locked itself when its folder cannot hold a lock file (a read-only folder); channel: the
// socket this instance listens on, written into the lock file for every later start.
class TInstanceLockLinux : public IInstanceLock {
 public:
  TInstanceLockLinux(std::string lockPath, std::string storePath, std::string channel,
                     std::string folderError)
      : FLockPath(std::move(lockPath)),
        FStorePath(std::move(storePath)),
        FChannel(std::move(channel)),
        FFolderError(std::move(folderError)) {}
  ~TInstanceLockLinux() override {
    if (FFd >= 0) close(FFd);
    if (FFolderFd >= 0) close(FFolderFd);
  }

  TInstanceLockResult Acquire() override {
    if (FFd >= 0) return TInstanceLockResult::Acquired;
    FError.clear();
    if (!FStorePath.empty()) {
      // The store's folder, as the store itself would make it; a failure shows at the open.
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(FStorePath).parent_path(), ec);
    }
    std::string path = FLockPath;
    bool writable = true;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
      // A read-only folder: an existing lock file still locks, else the store file itself.
      writable = false;
      fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      if (fd < 0 && errno == ENOENT && !FStorePath.empty()) {
        path = FStorePath;
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      }
    }
    if (fd < 0) {
      const int err = errno;
      FError = "无法创建锁文件“" + path + "”：" +
               (err == ELOOP ? std::string("它是一个符号链接") : std::strerror(err));
      return err == ELOOP ? TInstanceLockResult::Unsafe : TInstanceLockResult::Failed;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      FError = "锁文件“" + path + "”不是普通文件，拒绝使用";
      return TInstanceLockResult::Unsafe;
    }
    if (st.st_uid != getuid()) {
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
    const int folderFd = FStorePath.empty() ? -1 : LockFolder();
    if (folderFd == kFolderHeld) {
      close(fd);
      return TInstanceLockResult::AlreadyRunning;
    }
    if (!FFolderError.empty()) {
      // The socket would go to a folder others hold: not a start to run (a later start still
      // learns above that one runs, whatever its own socket folder).
      close(fd);
      if (folderFd >= 0) close(folderFd);
      FError = FFolderError;
      return TInstanceLockResult::Unsafe;
    }
    FFd = fd;
    FFolderFd = folderFd;
    // Every later start, whatever its environment, finds the channel here.
    const std::string line = FChannel + "\n";
    if (writable && (ftruncate(fd, 0) != 0 ||
                     pwrite(fd, line.data(), line.size(), 0) != static_cast<ssize_t>(line.size())))
      std::fprintf(stderr, "quovix: the channel address was not written to %s: %s\n", path.c_str(),
                   std::strerror(errno));
    return TInstanceLockResult::Acquired;
  }

  std::string Error() const override { return FError; }
  std::string LockPath() const override { return FLockPath; }
  std::string ChannelPath() const override {
    if (FFd >= 0) return FChannel;
    const std::string published = ReadPublishedChannel(FLockPath);
    return published.empty() ? FChannel : published;
  }

 private:
  static constexpr int kFolderHeld = -2;

  // Locks the configuration file's folder: its descriptor, kFolderHeld when another process
  // holds it, or -1 when the folder cannot be locked (a file system without flock on folders:
  // the lock file alone then keeps a second start out, as it did; said on standard error).
  int LockFolder() const {
    const std::string folder = std::filesystem::path(FStorePath).parent_path().string();
    const int fd = open(folder.empty() ? "." : folder.c_str(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    const int err = errno;
    if (fd >= 0) close(fd);
    if (err == EWOULDBLOCK) return kFolderHeld;
    std::fprintf(stderr,
                 "quovix: the folder %s cannot be locked (%s); only %s keeps a second start out\n",
                 folder.c_str(), std::strerror(err), FLockPath.c_str());
    return -1;
  }

  std::string FLockPath;
  std::string FStorePath;
  std::string FChannel;
  std::string FFolderError;
  std::string FError;
  int FFd = -1;
  int FFolderFd = -1;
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
  const std::string base = folder + "/" + BaseName(name, key);
  return std::make_unique<TInstanceLockLinux>(base + ".lock", "", base + ".sock", "");
}

std::unique_ptr<IInstanceLock> CreateInstanceLock(const std::string& name, const std::string& key) {
  // The lock sits beside the configuration file, so every start on it meets the same lock
  // whatever its environment; the socket goes to the user's private runtime folder.
  const std::string folder = InstanceFolder(name);
  std::string error;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const bool own = runtime != nullptr && folder == runtime;
  if (!own) EnsurePrivateFolder(folder, error);
  const std::string sock = folder + "/" + BaseName(name, key) + ".sock";
  if (key.empty())  // no configuration file (the start fails on it): a lock of the user's
    return std::make_unique<TInstanceLockLinux>(folder + "/" + BaseName(name, key) + ".lock", "",
                                                sock, error);
  const std::string store = NormalKey(key);
  return std::make_unique<TInstanceLockLinux>(store + ".lock", store, sock, error);
}
