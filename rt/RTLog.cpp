#include "rt/RTLog.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "rt/RTCore.h"
#include "rt/RTDate.h"

namespace {

constexpr int32_t kRollOverSize = 20971520;  // 20 MiB
constexpr int kMaxRollNumber = 999;

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

void RTLogCaughtError(const std::string& what) {
  std::string reason = "unknown error";
  try {
    if (std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
  }
  std::fprintf(stderr, "quovix: %s failed: %s\n", what.c_str(), reason.c_str());
}

// ---- TTheadLog ----

TTheadLog::TTheadLog(TRTLog* RTLog) : FRTLog(RTLog) {}

TTheadLog::~TTheadLog() {
  Stop();
}

void TTheadLog::Start() {
  if (!FThread.joinable()) FThread = std::thread([this] { Execute(); });
}

void TTheadLog::Stop() {
  {
    std::lock_guard<std::mutex> g(FWaitMutex);
    FTerminated = true;
  }
  FWake.notify_all();
  if (FThread.joinable()) FThread.join();
}

void TTheadLog::TakeShared() {
  try {
    std::lock_guard<std::mutex> shared(FRTLog->FLogList_CS);
    if (FRTLog->FBuff.empty()) return;
    std::lock_guard<std::recursive_mutex> writers(FRTLog->FLogTheadList_CS);
    FBuffThead += FRTLog->FBuff;
    FRTLog->FBuff.clear();
  } catch (...) {
  }
}

void TTheadLog::Execute() {
  for (;;) {
    {
      std::unique_lock<std::mutex> g(FWaitMutex);
      FWake.wait_for(g, std::chrono::milliseconds(100), [this] { return FTerminated.load(); });
    }
    TakeShared();
    if (!FBuffThead.empty()) {
      std::lock_guard<std::recursive_mutex> writers(FRTLog->FLogTheadList_CS);
      WriteToFile();
      FBuffThead.clear();
    }
    if (FTerminated) break;  // the text of this last cycle has been written above
  }
  FBuffThead.clear();
  FBuffThead.shrink_to_fit();
}

void TTheadLog::WriteToFile() {
  if (FBuffThead.empty()) return;
  try {
    const std::string date = TRTDate::GetCurDate();
    const std::string name = FRTLog->FLogPath + date + ".log";
    if (std::FILE* f = std::fopen(name.c_str(), "ab")) {
      std::fwrite(FBuffThead.data(), 1, FBuffThead.size(), f);
      std::fclose(f);
    }
    if (TRTCore::GetFileSize(name) > kRollOverSize) {
      for (int n = 1; n <= kMaxRollNumber; ++n) {
        std::string rolled = FRTLog->FLogPath + date + "_" + std::to_string(n) + ".log";
        if (!FileExists(rolled)) {
          std::rename(name.c_str(), rolled.c_str());
          break;
        }
      }
    }
  } catch (...) {
  }
}

// ---- TRTLog ----

TRTLog::TRTLog(const std::string& aLogPath, uint8_t aThreadCount) {
  FLogPath = aLogPath;
  if (FLogPath.empty()) throw std::runtime_error("FLogPath is null");
  FLogPath = TRTCore::FormatFilePath(FLogPath);
  std::error_code ec;
  std::filesystem::create_directories(FLogPath, ec);  // a failure shows at writing time
  if (aThreadCount < 1 || aThreadCount > 5)
    throw std::runtime_error("aThreadCount 的范围必须在【1，5】之间");
  FTheadCount = aThreadCount;
  for (uint8_t i = 0; i < FTheadCount; ++i) FTheadArr.push_back(std::make_unique<TTheadLog>(this));
  for (auto& t : FTheadArr) t->Start();
}

TRTLog::~TRTLog() {
  for (auto& t : FTheadArr) {
    t->Stop();
    t.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  FTheadArr.clear();
  // Lines added while the last thread was stopping still reach the file.
  TTheadLog last(this);
  last.TakeShared();
  std::lock_guard<std::recursive_mutex> writers(FLogTheadList_CS);
  last.WriteToFile();
}

void TRTLog::AddLog(const std::string& aContext) {
  std::string line = TRTDate::GetCurDateTime() + ">> " + aContext + "\r\n";
  std::lock_guard<std::mutex> g(FLogList_CS);
  FBuff += line;
}
