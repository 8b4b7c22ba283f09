// The program's command line: start the quote window, send a command to the running program
// (--quit, --toggle, --toggle-money, --toggle-compact, --show, --group), print the watch list's
// quotes once
// (--print), export or import the watch list (--export, --import), or tell the usage or the
// version. Plain C++: parsed before any window-system set-up.
#pragma once
#include <string>
#include <vector>

#include "model/PrintCommand.h"

enum class TCommandAction {
  Run,
  Quit,
  Toggle,
  ToggleMoney,
  ToggleCompact,
  Show,
  Group,
  Print,
  Export,
  Import,
  Help,
  Version,
  Bad
};

struct TCommandLine {
  TCommandAction Action = TCommandAction::Run;
  TPrintFormat Format = TPrintFormat::Text;
  std::string Error;  // why the arguments were refused (Action Bad)
  // The group of --group (the one to show, or the one --print prints); empty: none given.
  std::string GroupName;
  // The file of --export or --import; "-" for standard output or input.
  std::string File;
  // The arguments handed on to the toolkit when the window starts (Qt's own options, such
  // as -platform NAME or -display NAME).
  std::vector<std::string> ToolkitArgs;
};

TCommandLine ParseCommandLine(int argc, const char* const* argv);

// The usage text, and the command word the running program's channel takes for an action
// (empty for actions that are not sent).
const char* CommandLineUsage();
std::string ChannelCommand(TCommandAction action);
