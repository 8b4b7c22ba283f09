#include "app/CommandChannel.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "app/FrmMain.h"
#include "app/Global.h"
#include "app/PrintCommand.h"
#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "rt/BuildConfig.h"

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

// --print runs on a helper thread and gets kPrintLimit in all: a status bar that calls it
// every half minute must not pile up runs waiting on a locked file or a stalled service.
int RunPrintWithinLimit(TPrintFormat format) {
  struct TState {
    std::mutex Mutex;
    std::condition_variable Done;
    bool Finished = false;
    int Rc = 1;
    std::string Out, Err;
    const char* Step = "";
  };
  auto state = std::make_shared<TState>();
  std::thread([state, format] {
    std::string out, err;
    const int rc = RunPrintCommand(format, GetGlobal().Options(), out, err, [&](const char* s) {
      std::lock_guard<std::mutex> hold(state->Mutex);
      state->Step = s;
    });
    std::lock_guard<std::mutex> hold(state->Mutex);
    state->Rc = rc;
    state->Out = std::move(out);
    state->Err = std::move(err);
    state->Finished = true;
    state->Done.notify_all();
  }).detach();
  std::unique_lock<std::mutex> hold(state->Mutex);
  if (!state->Done.wait_for(hold, kPrintLimit, [&] { return state->Finished; })) {
    std::fprintf(stderr, "quovix: --print 在 %lld 秒内没有完成，已放弃：%s\n",
                 static_cast<long long>(kPrintLimit.count()), state->Step);
    std::fflush(stderr);
    // The helper may wait in a lock or a connection for long: the process ends without it.
    std::_Exit(1);
  }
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
      return RunPrintWithinLimit(cmd.Format);
    case TCommandAction::Quit:
    case TCommandAction::Toggle:
    case TCommandAction::ToggleMoney:
    case TCommandAction::Show:
      return SendToRunning(cmd.Action);
    case TCommandAction::Run:
      break;
  }
  return 2;
}

void ServeInstanceCommands(TInstanceServer& server, TFrmMain& frm) {
  server.SetHandler([&frm](const std::string& command) {
    if (command == "quit") {
      frm.close();  // saves the position and ends the process, as the close key does
    } else if (command == "toggle") {
      frm.ToggleQuotesHidden();
    } else if (command == "toggle-money") {
      frm.ToggleMoneyHidden();
    } else if (command == "show") {
      frm.SetQuotesHidden(false);
    } else {
      return false;
    }
    return true;
  });
}
