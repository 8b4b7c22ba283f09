#include "app/CommandChannel.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

#include "db/SQLiteDB.h"
#include "model/Global.h"
#include "model/PrintCommand.h"
#include "model/WatchGroups.h"
#include "model/WatchListTransfer.h"
#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "quotes/QuoteText.h"
#include "quotes/StockInfo.h"
#include "rt/BuildConfig.h"
#include "rt/RTFile.h"
#include "rt/RTText.h"

namespace {

constexpr std::chrono::seconds kPrintLimit{5};

int SendToRunning(TCommandAction action) {
  auto lock = CreateInstanceLock(kInstanceLockName, InstanceKey(GetGlobal()));
  const std::string path = lock->ChannelPath();
  std::string error;
  switch (SendInstanceCommand(path, ChannelCommand(action), error)) {
    case TInstanceSendResult::Done:
      return 0;
    case TInstanceSendResult::NotRunning:
      // A held lock means a program runs whose channel is out of reach.
      if (lock->Acquire() == TInstanceLockResult::AlreadyRunning) {
        std::fprintf(stderr, "quovix: Quovix 正在运行，但无法连接它的命令通道（%s）\n",
                     path.c_str());
      } else {
        std::fprintf(stderr, "quovix: Quovix 没有在运行（%s）\n", path.c_str());
      }
      return 1;
    case TInstanceSendResult::Failed:
      break;
  }
  std::fprintf(stderr, "quovix: %s\n", error.c_str());
  return 1;
}

// Sends a command to the running program when there is one: Done, NotRunning or Failed
// (reported on standard error).
TInstanceSendResult SendIfRunning(const std::string& command) {
  auto lock = CreateInstanceLock(kInstanceLockName, InstanceKey(GetGlobal()));
  std::string error;
  const TInstanceSendResult r = SendInstanceCommand(lock->ChannelPath(), command, error);
  if (r == TInstanceSendResult::Failed) std::fprintf(stderr, "quovix: %s\n", error.c_str());
  return r;
}

// --group NAME: the running window shows the group; without one, the next start does.
int ShowGroupCommand(const std::string& name) {
  TSQLiteDB& db = GetGlobal().SQLiteDB();
  TWatchGroups groups;
  TShowStockList list;
  groups.Load(db, list);
  const TWatchGroup* group = groups.FindByName(name);
  if (group == nullptr) {
    std::string known;
    // Stored names are cleaned as the window cleans a name before they reach the terminal.
    for (const auto& g : groups.Groups())
      known += (known.empty() ? "" : "、") + QuoteNameText(g.Name, kMaxGroupNameLength);
    std::fprintf(stderr, "quovix: 没有名为“%s”的分组（现有：%s）\n", name.c_str(), known.c_str());
    return 1;
  }
  switch (SendIfRunning("group " + std::to_string(group->Id))) {
    case TInstanceSendResult::Done:
      return 0;
    case TInstanceSendResult::NotRunning:
      groups.Show(db, list, group->Id);
      std::fprintf(stderr, "quovix: Quovix 没有在运行；下次启动时显示分组“%s”\n",
                   QuoteNameText(group->Name, kMaxGroupNameLength).c_str());
      return 0;
    case TInstanceSendResult::Failed:
      break;
  }
  return 1;
}

// A path in UTF-8, as the command line gives it, as the file system takes it (on Windows
// through the wide-character calls, not the ANSI code page).
std::filesystem::path Utf8Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A closed standard output is refused before anything is opened: a file opened later would
// get its number, and the export would be written into that file.
void RequireStdoutOpen() {
#ifndef _WIN32
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
    throw std::runtime_error("标准输出已关闭或不可写");
#endif
}

// Writes text to standard output; the write, the flush and the close are checked, so a full
// disk, a closed pipe or a closed standard output is an error, never a success.
void WriteToStdout(const std::string& text) {
  errno = 0;
  bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  ok = std::fflush(stdout) == 0 && ok && !std::ferror(stdout);
  int err = ok ? 0 : errno;
  // This command writes nothing more there: the close reports a failure left till then.
  if (std::fclose(stdout) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok)
    throw std::runtime_error(std::string("无法写入标准输出：") +
                             std::strerror(err != 0 ? err : EIO));
}

int ExportCommand(const std::string& file) {
  try {
    std::error_code ec;
    if (file != "-" &&
        std::filesystem::equivalent(Utf8Path(file), Utf8Path(GetGlobal().DatabasePath()), ec))
      throw std::runtime_error("不能导出到配置文件本身");
    if (file == "-") {
      RequireStdoutOpen();
      WriteToStdout(ExportWatchList(GetGlobal().SQLiteDB()));
    } else {
      std::string error;
      if (!RTWriteFileReplacing(file, ExportWatchList(GetGlobal().SQLiteDB()), error))
        throw std::runtime_error(error);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quovix: 导出失败：%s\n", e.what());
    return 1;
  }
  return 0;
}

// At most kMaxImportBytes + 1 bytes of the file: enough to tell that it is too large.
std::string ReadImportBytes(const std::string& file) {
  std::string bytes(kMaxImportBytes + 1, '\0');
  if (file == "-") {
    // Standard input through C's stdio: the standard streams of <iostream> would set up
    // the C++ locale machinery at every start of the program.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stdin));
    if (std::ferror(stdin)) throw std::runtime_error("无法读取标准输入");
    return bytes;
  }
  // A folder opens as a stream on some systems and reads as nothing.
  std::error_code ec;
  if (std::filesystem::is_directory(Utf8Path(file), ec))
    throw std::runtime_error("“" + file + "”是文件夹，不是文件");
  std::ifstream in(Utf8Path(file), std::ios::binary);
  if (!in) throw std::runtime_error("无法读取“" + file + "”");
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

int ImportCommand(const std::string& file) {
  try {
    const TWatchListFile parsed = ParseWatchListFile(ReadImportBytes(file));
    TSQLiteDB& db = GetGlobal().SQLiteDB();
    TShowStockList list;
    TWatchGroups groups;
    groups.Load(db, list);
    const TImportReport report = ImportWatchList(db, parsed, list.ShownGroup);
    std::printf("%s\n", report.Text().c_str());
    std::fflush(stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quovix: 导入失败，自选列表未改变：%s\n", e.what());
    return 1;
  }
  // A running window reads the list again; the import is stored either way.
  if (SendIfRunning("reload") == TInstanceSendResult::Failed)
    std::fprintf(stderr, "quovix: 正在运行的窗口将在下次启动时显示导入的条目\n");
  return 0;
}

// --print runs on a helper thread and gets kPrintLimit in all: a status bar that calls it
// every half minute must not pile up runs waiting on a locked file or a stalled service. The
// helper is joined when it has finished; one that overruns is left where it waits, and the
// process ends at once without running a destructor, so nothing it touches goes away under it.
int RunPrintWithinLimit(TPrintFormat format, const std::string& group) {
  struct TState {
    std::mutex Mutex;
    std::condition_variable Done;
    bool Finished = false;
    int Rc = 1;
    std::string Out, Err;
    const char* Step = "";
  };
  auto state = std::make_shared<TState>();
  std::thread helper([state, format, group] {
    std::string out, err;
    const int rc =
        RunPrintCommand(format, GetGlobal().Options(), out, err, group, [&](const char* s) {
          std::lock_guard<std::mutex> hold(state->Mutex);
          state->Step = s;
        });
    std::lock_guard<std::mutex> hold(state->Mutex);
    state->Rc = rc;
    state->Out = std::move(out);
    state->Err = std::move(err);
    state->Finished = true;
    state->Done.notify_all();
  });
  std::unique_lock<std::mutex> hold(state->Mutex);
  if (!state->Done.wait_for(hold, kPrintLimit, [&] { return state->Finished; })) {
    std::fprintf(stderr, "quovix: --print 在 %lld 秒内没有完成，已放弃：%s\n",
                 static_cast<long long>(kPrintLimit.count()), state->Step);
    std::fflush(stderr);
    // The helper may wait in a lock or a connection for long: the process ends without it.
    std::_Exit(1);
  }
  hold.unlock();
  helper.join();
  if (state->Rc == 0) {
    std::fputs(state->Out.c_str(), stdout);
  } else {
    std::fprintf(stderr, "quovix: %s\n", state->Err.c_str());
  }
  return state->Rc;
}

}  // namespace

std::string InstanceKey(TGlobal& global) {
  return global.Options().DataDir.empty() ? "" : global.DatabasePath();
}

int RunCommandLine(const TCommandLine& cmd) {
  switch (cmd.Action) {
    case TCommandAction::Help:
      std::fputs(CommandLineUsage(), stdout);
      return 0;
    case TCommandAction::Version:
      std::printf("quovix %s\n", quovix_build::kVersion);
      return 0;
    case TCommandAction::Bad:
      std::fprintf(stderr, "quovix: %s\n%s", cmd.Error.c_str(), CommandLineUsage());
      return 2;
    case TCommandAction::Print:
      return RunPrintWithinLimit(cmd.Format, cmd.GroupName);
    case TCommandAction::Quit:
    case TCommandAction::Toggle:
    case TCommandAction::ToggleMoney:
    case TCommandAction::ToggleCompact:
    case TCommandAction::Show:
      return SendToRunning(cmd.Action);
    case TCommandAction::Group:
      return ShowGroupCommand(cmd.GroupName);
    case TCommandAction::Export:
      return ExportCommand(cmd.File);
    case TCommandAction::Import:
      return ImportCommand(cmd.File);
    case TCommandAction::Run:
      break;
  }
  return 2;
}
