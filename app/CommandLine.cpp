#include "app/CommandLine.h"

#include <cstring>

namespace {

// Qt's own options that take a value, and those that do not: they pass through to the
// toolkit when the window starts.
constexpr const char* kToolkitWithValue[] = {
    "-platform",        "-display",      "-style",       "-stylesheet",
    "-qwindowgeometry", "-qwindowtitle", "-qwindowicon", "-platformpluginpath",
    "-session"};
constexpr const char* kToolkitFlags[] = {"-reverse", "-nograb", "-dograb", "-sync"};

bool OneOf(const char* arg, const auto& list) {
  for (const char* s : list)
    if (std::strcmp(arg, s) == 0) return true;
  return false;
}

TCommandLine Bad(std::string why) {
  TCommandLine c;
  c.Action = TCommandAction::Bad;
  c.Error = std::move(why);
  return c;
}

}  // namespace

// An option with a value, given as "--name VALUE" or "--name=VALUE": false when arg is not
// that option; error set when the value is missing or empty.
bool OptionValue(const std::string& name, int argc, const char* const* argv, int& i,
                 std::string& value, std::string& error) {
  const std::string arg = argv[i];
  if (arg == name) {
    if (i + 1 >= argc) {
      error = name + " needs a value";
      return true;
    }
    value = argv[++i];
  } else if (arg.rfind(name + "=", 0) == 0) {
    value = arg.substr(name.size() + 1);
  } else {
    return false;
  }
  if (value.empty()) error = name + " needs a value";
  return true;
}

TCommandLine ParseCommandLine(int argc, const char* const* argv) {
  TCommandLine c;
  bool haveAction = false;
  bool haveFormat = false;
  bool haveGroup = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    TCommandAction a = TCommandAction::Run;
    std::string value, error;
    if (OptionValue("--group", argc, argv, i, value, error)) {
      if (!error.empty()) return Bad(error);
      if (haveGroup) return Bad("--group given twice");
      c.GroupName = value;
      haveGroup = true;
      continue;
    } else if (OptionValue("--export", argc, argv, i, value, error) ||
               OptionValue("--import", argc, argv, i, value, error)) {
      if (!error.empty()) return Bad(error);
      a = arg.rfind("--export", 0) == 0 ? TCommandAction::Export : TCommandAction::Import;
      c.File = value;
    } else if (arg == "--quit") {
      a = TCommandAction::Quit;
    } else if (arg == "--toggle") {
      a = TCommandAction::Toggle;
    } else if (arg == "--toggle-money") {
      a = TCommandAction::ToggleMoney;
    } else if (arg == "--toggle-compact") {
      a = TCommandAction::ToggleCompact;
    } else if (arg == "--show") {
      a = TCommandAction::Show;
    } else if (arg == "--print") {
      a = TCommandAction::Print;
    } else if (arg == "--help" || arg == "-h") {
      a = TCommandAction::Help;
    } else if (arg == "--version" || arg == "-v") {
      a = TCommandAction::Version;
    } else if (arg == "--format" || arg.rfind("--format=", 0) == 0) {
      if (arg == "--format") {
        if (i + 1 >= argc) return Bad("--format needs a value (text or json)");
        value = argv[++i];
      } else {
        value = arg.substr(std::strlen("--format="));
      }
      if (haveFormat) return Bad("--format given twice");
      if (value == "text") {
        c.Format = TPrintFormat::Text;
      } else if (value == "json") {
        c.Format = TPrintFormat::Json;
      } else {
        return Bad("unknown format: " + value + " (text or json)");
      }
      haveFormat = true;
      continue;
    } else if (OneOf(argv[i], kToolkitWithValue)) {
      if (i + 1 >= argc) return Bad(arg + " needs a value");
      c.ToolkitArgs.push_back(arg);
      c.ToolkitArgs.push_back(argv[++i]);
      continue;
    } else if (OneOf(argv[i], kToolkitFlags)) {
      c.ToolkitArgs.push_back(arg);
      continue;
    } else {
      return Bad("unknown argument: " + arg);
    }
    if (haveAction)
      return Bad(
          "only one of --quit, --toggle, --toggle-money, --toggle-compact, --show, --print, "
          "--export, --import, --help and --version");
    c.Action = a;
    haveAction = true;
  }
  if (haveGroup && c.Action == TCommandAction::Run) c.Action = TCommandAction::Group;
  if (haveGroup && c.Action != TCommandAction::Group && c.Action != TCommandAction::Print)
    return Bad("--group goes alone or with --print");
  if (haveFormat && c.Action != TCommandAction::Print) return Bad("--format goes with --print");
  if (!c.ToolkitArgs.empty() && c.Action != TCommandAction::Run)
    return Bad("toolkit options go only with starting the window");
  return c;
}

const char* CommandLineUsage() {
  return "usage: quovix [--quit | --toggle | --toggle-money | --toggle-compact | --show |\n"
         "               --group NAME |\n"
         "               --print [--group NAME] [--format text|json] |\n"
         "               --export FILE | --import FILE | --help | --version]\n"
         "\n"
         "Without arguments, starts the quote window (one per user and configuration file).\n"
         "  --quit     ends the running program; its position is saved\n"
         "  --toggle   hides the running program's window, or shows it again\n"
         "  --toggle-money\n"
         "             hides every money figure of the running program as ****, or shows\n"
         "             them again (also in --print)\n"
         "  --toggle-compact\n"
         "             turns the running program's window into a one-line ticker, or\n"
         "             back into the full window (remembered for the next start)\n"
         "  --show     shows the running program's window\n"
         "  --group    shows the group NAME in the running program's window (remembered\n"
         "             for the next start); with --print, prints that group\n"
         "  --print    fetches the shown group's quotes once, prints them and exits\n"
         "             (text: one line; json: an object for Waybar's custom modules)\n"
         "  --export   writes every group with its entries, aliases and alerts as JSON\n"
         "             to FILE (- for standard output)\n"
         "  --import   adds the entries of FILE (that JSON, or a list of codes) to the\n"
         "             watch list, all or nothing; a running window shows them at once\n"
         "  --help     this text\n"
         "  --version  the program's version\n"
         "\n"
         "Exit codes: 0 done; 1 no running program, an unknown group, a refused file,\n"
         "or nothing could be fetched; 2 wrong arguments.\n";
}

std::string ChannelCommand(TCommandAction action) {
  switch (action) {
    case TCommandAction::Quit:
      return "quit";
    case TCommandAction::Toggle:
      return "toggle";
    case TCommandAction::ToggleMoney:
      return "toggle-money";
    case TCommandAction::ToggleCompact:
      return "toggle-compact";
    case TCommandAction::Show:
      return "show";
    default:
      return "";
  }
}
