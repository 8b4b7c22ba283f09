#include "rt/RTLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "rt/win32/StdStream.h"
#else
#include <poll.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>

#include "rt/Clock.h"

namespace {

#ifdef _WIN32
int OpenForAppend(const std::string& path) {
  return _open(path.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int WriteSome(int fd, const char* data, size_t n) {
  return _write(fd, data, static_cast<unsigned>(n));
}
void CloseFd(int fd) {
  _close(fd);
}
#else
int OpenForAppend(const std::string& path) {
  // Readable by its owner only, as the configuration file beside it; never through a link.
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}
ssize_t WriteSome(int fd, const char* data, size_t n) {
  return ::write(fd, data, n);
}
void CloseFd(int fd) {
  ::close(fd);
}
#endif

// Writes all of data; false (errno set) on the first failure.
bool WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const auto w = WriteSome(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// "2026-12-16T19:33:12.123Z"
std::string UtcStamp(int64_t unixMs) {
  const int64_t ms = ((unixMs % 1000) + 1000) % 1000;
  const std::time_t secs = static_cast<std::time_t>((unixMs - ms) / 1000);
  std::tm tm{};
#ifdef _WIN32
  gmtime_s(&tm, &secs);
#else
  gmtime_r(&secs, &tm);
#endif
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

}  // namespace

std::string RTCaughtErrorMessage() {
  std::string reason = "unknown error";
  try {
    if (std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
  }
  return reason;
}

void RTLogCaughtError(const std::string& what) {
  std::fprintf(stderr, "quovix: %s failed: %s\n", what.c_str(), RTCaughtErrorMessage().c_str());
}

// ---- TRTLog ----

TRTLog::TRTLog(std::string filePath, uint64_t maxBytes)
    : FFilePath(std::move(filePath)),
      FMaxBytes(maxBytes),
      FReport([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }) {}

TRTLog::~TRTLog() {
  if (FFd >= 0) CloseFd(FFd);
}

void TRTLog::SetReport(std::function<void(const std::string&)> report) {
  std::lock_guard<std::mutex> g(FLock);
  FReport = std::move(report);
}

void TRTLog::ReportLocked(const std::string& what, int err) {
  if (FReported) return;
  FReported = true;
  if (FReport)
    FReport("quovix: the log file " + FFilePath + " cannot be " + what + ": " + std::strerror(err) +
            " (messages still go to standard error)");
}

bool TRTLog::OpenLocked() {
  if (FFd >= 0) return true;
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(FFilePath).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);  // open says why not
  FFd = OpenForAppend(FFilePath);
  if (FFd < 0) {
    ReportLocked("opened", errno);
    return false;
  }
  struct stat st {};
  FSize = fstat(FFd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  return true;
}

void TRTLog::RotateLocked() {
  CloseFd(FFd);
  FFd = -1;
  const std::string older = FFilePath + ".1";
#ifdef _WIN32
  std::remove(older.c_str());  // rename does not replace a file here
#endif
  if (std::rename(FFilePath.c_str(), older.c_str()) != 0) ReportLocked("set aside", errno);
}

void TRTLog::AddLog(const std::string& text) {
  std::string line = UtcStamp(TRTClock::Instance().UnixMs());
  line += ' ';
  const size_t start = line.size();
  line.append(text, 0, std::min(text.size(), kLogLineMaxBytes));
  for (size_t i = start; i < line.size(); ++i)
    if (line[i] == '\n' || line[i] == '\r') line[i] = ' ';
  if (text.size() > kLogLineMaxBytes) line += " [cut]";
  line += '\n';

  std::lock_guard<std::mutex> g(FLock);
  if (!OpenLocked()) return;
  if (FSize > 0 && FSize + line.size() > FMaxBytes) {
    RotateLocked();
    if (!OpenLocked()) return;
    // A failed set-aside leaves the full file open again: it is begun anew rather than
    // growing past its cap.
    if (FSize > 0 && FSize + line.size() > FMaxBytes) {
#ifndef _WIN32
      if (::ftruncate(FFd, 0) == 0) FSize = 0;
#endif
    }
  }
  if (!WriteAll(FFd, line.data(), line.size())) {
    ReportLocked("written", errno);
    CloseFd(FFd);  // the next line opens it again (a full disk may have room by then)
    FFd = -1;
    return;
  }
  FSize += line.size();
}

// ---- TRTStderrTee ----

#ifdef _WIN32

TRTStderrTee::~TRTStderrTee() {
  Stop();
}

namespace {
// The handle behind a C runtime descriptor, or nullptr (a GUI program without a console has
// none behind 0, 1 and 2).
HANDLE HandleOfFd(int fd) {
  const intptr_t h = _get_osfhandle(fd);
  return h == -1 || h == -2 ? nullptr : reinterpret_cast<HANDLE>(h);
}

// fd, or a copy of it above 2 when it took the place of a closed standard descriptor (a
// program without a console): the pipe must not be what standard error is replaced with.
int AboveStandardFds(int fd) {
  int low[3];
  int n = 0;
  while (fd >= 0 && fd <= 2 && n < 3) {
    low[n++] = fd;
    fd = _dup(fd);
  }
  for (int i = 0; i < n; ++i) _close(low[i]);
  return fd;
}
}  // namespace

bool TRTStderrTee::Start(std::string& error) {
  if (FThread.joinable()) return true;
  int data[2] = {-1, -1};
  // Not inherited: a child holding the pipe would keep text from the log.
  if (_pipe(data, 64 * 1024, _O_BINARY | _O_NOINHERIT) != 0) {
    error = std::string("no pipe for standard error: ") + std::strerror(errno);
    return false;
  }
  data[0] = AboveStandardFds(data[0]);
  data[1] = AboveStandardFds(data[1]);
  if (data[0] < 0 || data[1] < 0) {
    error = std::string("no pipe for standard error: ") + std::strerror(errno);
    for (int fd : data)
      if (fd >= 0) _close(fd);
    return false;
  }
  // No standard error (started without a console): nothing to forward to, the log alone.
  const int saved = HandleOfFd(2) != nullptr ? _dup(2) : -1;
  FSavedHandle = GetStdHandle(STD_ERROR_HANDLE);
  std::fflush(stderr);
  if (_dup2(data[1], 2) != 0) {
    error = std::string("standard error cannot be replaced: ") + std::strerror(errno);
    for (int fd : {data[0], data[1], saved})
      if (fd >= 0) _close(fd);
    return false;
  }
  // A GUI program's stream stderr had no descriptor (tests/platform/win32 starts one so).
  TieStreamToDescriptor(stderr, 2);
  // What writes to the handle rather than the descriptor (other runtimes, Qt) comes too.
  SetStdHandle(STD_ERROR_HANDLE, HandleOfFd(2));
  // A stream that failed while there was nothing behind it would fail on.
  std::clearerr(stderr);
  FPipeRead = data[0];
  FWakeWrite = data[1];
  FSavedStderr = saved;
  FStopping = false;
  FLog.SetReport([saved](const std::string& line) {
    const std::string text = line + "\n";
    if (saved >= 0) WriteAll(saved, text.data(), text.size());
  });
  FThread = std::thread([this] { Run(); });
  return true;
}

bool TRTStderrTee::SendMarkAndWait() {
  uint64_t mark = 0;
  {
    // Marks go in in the order of their numbers; written without FReadLock, which the reader
    // needs to empty a full pipe.
    std::lock_guard<std::mutex> w(FMarkWriteLock);
    {
      std::lock_guard<std::mutex> g(FReadLock);
      mark = ++FMarksSent;
    }
    const char zero = 0;
    if (_write(FWakeWrite, &zero, 1) != 1) return false;
  }
  // The reader logs everything before the mark; a reader that is gone cannot.
  std::unique_lock<std::mutex> g(FReadLock);
  return FMarkSeen.wait_for(g, std::chrono::seconds(2), [&] { return FMarksSeen >= mark; });
}

void TRTStderrTee::Stop() {
  if (!FThread.joinable()) return;
  std::fflush(stderr);
  // From here on the program writes to the former standard error directly (or, without
  // one, nowhere, as before).
  const int former = FSavedStderr >= 0 ? FSavedStderr : _open("NUL", _O_WRONLY);
  if (former >= 0) {
    _dup2(former, 2);
    if (former != FSavedStderr) _close(former);
  }
  SetStdHandle(STD_ERROR_HANDLE, FSavedHandle);
  FStopping = true;
  // The reader ends at the mark, however long it takes to get there; a mark that cannot be
  // written means a pipe without reader, which has ended already.
  SendMarkAndWait();
  FThread.join();
  FLog.SetReport([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  for (int fd : {FPipeRead, FWakeWrite, FSavedStderr})
    if (fd >= 0) _close(fd);
  FPipeRead = FWakeWrite = FSavedStderr = -1;
}

void TRTStderrTee::Drain() {
  std::fflush(stderr);
  if (FThread.joinable()) SendMarkAndWait();
}

void TRTStderrTee::Run() {
  char buf[16384];
  for (;;) {
    const int n = _read(FPipeRead, buf, sizeof buf);
    if (n <= 0) return;  // every writer is gone
    std::lock_guard<std::mutex> g(FReadLock);
    const char* begin = buf;
    const char* end = buf + n;
    bool marked = false;
    for (const char* p = begin; p != end; ++p) {
      if (*p != '\0') continue;
      TakeLocked(begin, static_cast<size_t>(p - begin));
      FlushPartialLocked();
      ++FMarksSeen;
      marked = true;
      begin = p + 1;
    }
    TakeLocked(begin, static_cast<size_t>(end - begin));
    if (marked) FMarkSeen.notify_all();
    if (marked && FStopping) return;
  }
}

void TRTStderrTee::ReadAvailableLocked(bool) {}

#else

TRTStderrTee::~TRTStderrTee() {
  Stop();
}

bool TRTStderrTee::Start(std::string& error) {
  if (FThread.joinable()) return true;
  int data[2] = {-1, -1};
  int wake[2] = {-1, -1};
  if (::pipe2(data, O_CLOEXEC) != 0 || ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("no pipe for standard error: ") + std::strerror(errno);
    for (int fd : {data[0], data[1], wake[0], wake[1]})
      if (fd >= 0) ::close(fd);
    return false;
  }
  const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved < 0 || ::fcntl(data[0], F_SETFL, O_NONBLOCK) != 0) {
    error = std::string("standard error cannot be copied: ") + std::strerror(errno);
    for (int fd : {data[0], data[1], wake[0], wake[1], saved})
      if (fd >= 0) ::close(fd);
    return false;
  }
  std::fflush(stderr);
  // The children the program starts write into the same pipe (dup2 leaves fd 2 inheritable).
  if (::dup2(data[1], STDERR_FILENO) < 0) {
    error = std::string("standard error cannot be replaced: ") + std::strerror(errno);
    for (int fd : {data[0], data[1], wake[0], wake[1], saved}) ::close(fd);
    return false;
  }
  ::close(data[1]);
  FPipeRead = data[0];
  FWakeRead = wake[0];
  FWakeWrite = wake[1];
  FSavedStderr = saved;
  // The log's own failure goes to the former standard error: written into the pipe, it
  // would come back to the writer that failed.
  FLog.SetReport([saved](const std::string& line) {
    const std::string text = line + "\n";
    WriteAll(saved, text.data(), text.size());
  });
  FThread = std::thread([this] { Run(); });
  return true;
}

void TRTStderrTee::Stop() {
  if (!FThread.joinable()) return;
  std::fflush(stderr);
  // From here on the program writes to the former standard error directly; the pipe keeps
  // what was written before, and children still holding it cannot keep the reader waiting.
  ::dup2(FSavedStderr, STDERR_FILENO);
  const char one = 1;
  while (::write(FWakeWrite, &one, 1) < 0 && errno == EINTR) {
  }
  FThread.join();
  {
    std::lock_guard<std::mutex> g(FReadLock);
    ReadAvailableLocked(true);
  }
  FLog.SetReport([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  for (int fd : {FPipeRead, FWakeRead, FWakeWrite, FSavedStderr}) ::close(fd);
  FPipeRead = FWakeRead = FWakeWrite = FSavedStderr = -1;
}

void TRTStderrTee::Drain() {
  std::fflush(stderr);
  std::lock_guard<std::mutex> g(FReadLock);
  if (FPipeRead >= 0) ReadAvailableLocked(true);
}

void TRTStderrTee::Run() {
  for (;;) {
    pollfd fds[2] = {{FPipeRead, POLLIN, 0}, {FWakeRead, POLLIN, 0}};
    const int n = ::poll(fds, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // Stop reads what is left
    }
    if (fds[1].revents != 0) return;
    if (fds[0].revents != 0) {
      std::lock_guard<std::mutex> g(FReadLock);
      ReadAvailableLocked(false);
      // Every writer is gone (POLLHUP with nothing to read): nothing more can come.
      if ((fds[0].revents & (POLLHUP | POLLERR)) != 0 && (fds[0].revents & POLLIN) == 0) return;
    }
  }
}

void TRTStderrTee::ReadAvailableLocked(bool endOfInput) {
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(FPipeRead, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EAGAIN: nothing more for now; 0: every writer is gone
    TakeLocked(buf, static_cast<size_t>(n));
  }
  if (endOfInput) FlushPartialLocked();
}

#endif

void TRTStderrTee::Forward(const char* data, size_t n) {
  // A former standard error that is closed or broken loses the text; the log still has it.
  if (FSavedStderr >= 0) WriteAll(FSavedStderr, data, n);
}

void TRTStderrTee::TakeLocked(const char* data, size_t n) {
  if (n == 0) return;
  Forward(data, n);
  FPartial.append(data, n);
  size_t begin = 0;
  for (size_t nl; (nl = FPartial.find('\n', begin)) != std::string::npos; begin = nl + 1) {
    size_t end = nl;
    if (end > begin && FPartial[end - 1] == '\r') --end;
    FLog.AddLog(FPartial.substr(begin, end - begin));
  }
  FPartial.erase(0, begin);
  if (FPartial.size() > kLogLineMaxBytes) {  // a line without end: logged in parts
    FLog.AddLog(FPartial);
    FPartial.clear();
  }
}

void TRTStderrTee::FlushPartialLocked() {
  if (FPartial.empty()) return;
  FLog.AddLog(FPartial);
  FPartial.clear();
}
