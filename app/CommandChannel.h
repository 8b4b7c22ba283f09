// The command line's actions other than starting the window (--quit, --toggle,
// --toggle-money, --toggle-compact, --show, --group, --print, --export, --import, --help,
// --version, wrong arguments): they run before any window-system set-up. The running window's
// end of the command channel is window/InstanceCommands.h.
#pragma once
#include <string>

#include "app/CommandLine.h"

class TGlobal;

// The instance lock's name and key: one running program per user and configuration file.
inline constexpr const char* kInstanceLockName = "quovix";

// The instance lock's key: the configuration file, or none without a data folder (the start
// then fails on the missing folder).
std::string InstanceKey(TGlobal& global);

// Carries out a command line whose action is not Run and returns the exit code: 0 done,
// 1 no running program / nothing fetched / refused, 2 wrong arguments. Starts no window.
int RunCommandLine(const TCommandLine& cmd);
