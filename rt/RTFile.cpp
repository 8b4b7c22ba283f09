#include "rt/RTFile.h"

#ifndef _WIN32  // Windows: rt/win32/RTFileWin32.cpp
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A long name is cut in the temporary name, which must stay within the 255 bytes of a name.
constexpr size_t kMaxTempBaseBytes = 200;

bool Failed(const std::string& path, int err, std::string& error) {
  error = "无法写入“" + path + "”：" + std::strerror(err);
  return false;
}

}  // namespace

bool RTWriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error) {
  const size_t slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") return Failed(path, EISDIR, error);
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  // mkstemp: O_CREAT|O_EXCL with a random name, mode 0600.
  std::string temp = folder + "." + base.substr(0, kMaxTempBaseBytes) + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Failed(path, errno, error);

  int err = 0;
  struct stat old {};
  // The permissions of a file of ours at the target (not through a link at its path): the
  // owner chose them. Another user's file there lends none: it may have been put there to
  // make the export readable to its owner.
  if (lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) && old.st_uid == ::geteuid() &&
      (old.st_mode & 07777) != 0600 && fchmod(fd, old.st_mode & 0777) != 0)
    err = errno;
  for (size_t done = 0; err == 0 && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) err = n < 0 ? errno : EIO;
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && std::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return Failed(path, err, error);
  }
  // The new name reaches the disk with its folder.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    if (::fsync(dir) != 0 && errno != EINVAL)
      std::fprintf(stderr, "quovix: the folder of %s was not flushed to the disk: %s\n",
                   path.c_str(), std::strerror(errno));
    ::close(dir);
  }
  return true;
}

#endif
