// The command line's actions other than starting the window (--quit, --toggle,
// --toggle-money, --toggle-compact, --show, --group, --print, --export, --import, --help,
// --version, wrong arguments), and the running window's end of the command channel.
#pragma once
#include <string>

#include "app/CommandLine.h"

class TFrmMain;
class TGlobal;
class TInstanceServer;

// The instance lock's name and key: one running program per user and configuration file.
inline constexpr const char* kInstanceLockName = "quovix";

// The instance lock's key: the configuration file, or none without a data folder (the start
// then fails on the missing folder).
std::string InstanceKey(TGlobal& global);

// Carries out a command line whose action is not Run and returns the exit code: 0 done,
// 1 no running program / nothing fetched / refused, 2 wrong arguments. Starts no window.
int RunCommandLine(const TCommandLine& cmd);

// The running program obeys the channel's commands: quit closes the window (its position is
// saved), toggle hides or shows it, toggle-money hides or shows the money figures, toggle-compact
// switches between the one-line ticker and the full window, show
// shows it, "group ID" shows that group (false for an unknown one), reload reads the watch
// list again (after an import).
void ServeInstanceCommands(TInstanceServer& server, TFrmMain& frm);
