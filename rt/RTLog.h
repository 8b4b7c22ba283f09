// The program's log file, and what fills it: every line written to standard error.
//
//   TRTLog log(folder + "/quovix.log");   // capped at 1 MiB, one older file kept (.1)
//   TRTStderrTee tee(log);
//   std::string why;
//   if (!tee.Start(why)) ...              // standard error still works as before
//
// The window's run keeps both for its whole life; the command-line runs (--print and the
// like) write no log file.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// For a catch block that handles an error by going on: writes "quovix: <what> failed: <the
// caught error's message>" to standard error, and so into the log file of a window's run, so
// that no error is dropped unseen.
void RTLogCaughtError(const std::string& what);
// In a catch block: the caught error's message ("unknown error" for one that is no
// std::exception).
std::string RTCaughtErrorMessage();

// The size at which the log file is set aside as "<file>.1" (replacing an older one) and a
// new file is begun.
inline constexpr uint64_t kLogFileMaxBytes = uint64_t{1024} * 1024;
// A longer line is cut to this many bytes, so that the file stays near its cap.
inline constexpr size_t kLogLineMaxBytes = size_t{16} * 1024;

// Appends stamped lines to one file. Any thread may call AddLog: each line is written whole
// and at once (nothing waits in memory, so a process that ends without destructors loses
// nothing). A failure to write never raises: it is reported once through the report function
// (standard error unless told otherwise) and the next line tries again.
class TRTLog {
 public:
  explicit TRTLog(std::string filePath, uint64_t maxBytes = kLogFileMaxBytes);
  ~TRTLog();
  TRTLog(const TRTLog&) = delete;
  TRTLog& operator=(const TRTLog&) = delete;

  const std::string& FilePath() const { return FFilePath; }
  // Writes "<UTC time, ISO 8601 with milliseconds> <text>" and a line feed; the time comes
  // from the process clock (rt/Clock.h). Line breaks inside text are written as blanks.
  void AddLog(const std::string& text);
  // Where the one report of a write failure goes; set before the writers start.
  void SetReport(std::function<void(const std::string&)> report);

 private:
  bool OpenLocked();  // with FLock held: opens the file for appending, false on failure
  void ReportLocked(const std::string& what, int err);
  void RotateLocked();
  std::mutex FLock;
  std::string FFilePath;
  uint64_t FMaxBytes;
  uint64_t FSize = 0;
  int FFd = -1;
  bool FReported = false;
  std::function<void(const std::string&)> FReport;
};

// Puts a pipe in place of standard error (file descriptor 2, and on Windows the process's
// standard error handle too): what the program, Qt and the libraries write there still
// reaches the former standard error, unchanged, and each line also goes into the log. A
// Windows program started without a console has no standard error: its lines go into the log
// alone.
class TRTStderrTee {
 public:
  explicit TRTStderrTee(TRTLog& log) : FLog(log) {}
  // Puts the former standard error back and writes what is left (a last unfinished line too).
  ~TRTStderrTee();
  TRTStderrTee(const TRTStderrTee&) = delete;
  TRTStderrTee& operator=(const TRTStderrTee&) = delete;

  // False with the reason when the pipe cannot be put in place; standard error is unchanged.
  bool Start(std::string& error);
  // Any thread: forwards and logs everything written to standard error so far, a last
  // unfinished line too. For a process about to end without destructors (std::_Exit).
  void Drain();
  void Stop();

 private:
  void Run();
  void ReadAvailableLocked(bool endOfInput);  // with FReadLock held
  // With FReadLock held: forwards data and logs its finished lines; the rest waits in FPartial.
  void TakeLocked(const char* data, size_t n);
  void FlushPartialLocked();  // logs an unfinished last line
  void Forward(const char* data, size_t n);
  TRTLog& FLog;
  std::mutex FReadLock;  // one reader of the pipe at a time; guards FPartial
  std::string FPartial;
  int FPipeRead = -1;
  int FWakeRead = -1, FWakeWrite = -1;
  int FSavedStderr = -1;
  std::thread FThread;
#ifdef _WIN32
  // The reader blocks on the pipe; a zero byte written through FWakeWrite (never part of the
  // text) marks a point that Drain and Stop wait for: everything before it is logged.
  std::condition_variable FMarkSeen;
  std::mutex FMarkWriteLock;
  uint64_t FMarksSent = 0, FMarksSeen = 0;  // guarded by FReadLock
  std::atomic<bool> FStopping{false};
  void* FSavedHandle = nullptr;  // the former standard error handle
  bool SendMarkAndWait();
#endif
};
