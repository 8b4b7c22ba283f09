// Buffered, threaded log writer: lines are stamped and buffered in memory; writer threads
// move them into a daily file about every 100 ms and roll the file over past 20 MiB. Text
// still buffered when the writer is destroyed is written before the threads end.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TRTLog;

// For a catch block that handles an error by going on: writes "quovix: <what> failed: <the
// caught error's message>" to standard error, the program's diagnostic log, so that no error
// is dropped unseen.
void RTLogCaughtError(const std::string& what);

class TTheadLog {
 public:
  explicit TTheadLog(TRTLog* RTLog);
  ~TTheadLog();
  void Start();
  void Stop();  // tells the thread to stop and waits for it; buffered text is written first
 private:
  friend class TRTLog;
  void Execute();
  void TakeShared();  // moves the shared buffer's text into the private buffer
  void WriteToFile();
  std::string FBuffThead;
  TRTLog* FRTLog;
  std::atomic<bool> FTerminated{false};
  std::mutex FWaitMutex;
  std::condition_variable FWake;
  std::thread FThread;
};

class TRTLog {
 public:
  TRTLog(const std::string& aLogPath, uint8_t aThreadCount);
  ~TRTLog();
  TRTLog(const TRTLog&) = delete;
  TRTLog& operator=(const TRTLog&) = delete;
  const std::string& LogPath() const { return FLogPath; }
  void AddLog(const std::string& aContext);

 private:
  friend class TTheadLog;
  std::mutex FLogList_CS;
  std::recursive_mutex FLogTheadList_CS;
  std::string FLogPath;
  std::string FBuff;
  std::vector<std::unique_ptr<TTheadLog>> FTheadArr;
  uint8_t FTheadCount = 0;
};
