#include "app/CommandChannel.h"

#include <cstdio>

#include "app/FrmMain.h"
#include "app/Global.h"
#include "app/PrintCommand.h"
#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "rt/BuildConfig.h"

namespace {

int SendToRunning(TCommandAction action) {
  auto lock = CreateInstanceLock(kInstanceLockName, GetGlobal().DatabasePath());
  std::string error;
  switch (SendInstanceCommand(lock->ChannelPath(), ChannelCommand(action), error)) {
    case TInstanceSendResult::Done:
      return 0;
    case TInstanceSendResult::NotRunning:
      std::fprintf(stderr, "quovix: Quovix 没有在运行（%s）\n", lock->ChannelPath().c_str());
      return 1;
    case TInstanceSendResult::Failed:
      break;
  }
  std::fprintf(stderr, "quovix: %s\n", error.c_str());
  return 1;
}

}  // namespace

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
    case TCommandAction::Print: {
      std::string out, err;
      const int rc = RunPrintCommand(cmd.Format, GetGlobal().Options(), out, err);
      if (rc == 0) {
        std::fputs(out.c_str(), stdout);
      } else {
        std::fprintf(stderr, "quovix: %s\n", err.c_str());
      }
      return rc;
    }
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
