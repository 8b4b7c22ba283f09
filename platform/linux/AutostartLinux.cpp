// The XDG autostart entry on Linux: a desktop entry in the user's autostart folder, written
// through a new temporary file and renamed (RTWriteFileReplacing), so a crash never leaves
// half an entry and no link is ever followed.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Autostart.h"
#include "rt/RTFile.h"

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return home;
  const passwd* pw = getpwuid(getuid());
  return pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/' ? pw->pw_dir : "";
}

// One Exec argument: as it is when it holds no reserved character, else in double quotes
// with ", `, $ and \ escaped; then the string escape of the file format doubles every \.
// A % is written %% in every case.
std::string ExecArgument(const std::string& arg) {
  bool plain = !arg.empty();
  for (char c : arg) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    std::strchr("/._+-,:@", c) != nullptr;
    plain = plain && ok;
  }
  std::string out;
  if (plain) return arg;
  out += '"';
  for (char c : arg) {
    if (c == '\\') {
      out += "\\\\\\\\";  // \\ in the quotes, each \ doubled by the file's escape
      continue;
    }
    if (c == '"' || c == '`' || c == '$') out += "\\\\";  // \ doubled by the file's escape
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (c == '\n' || c == '\r') continue;  // cannot stand in a desktop entry
    out += c;
  }
  out += '"';
  return out;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The program of an Exec value: its first argument, unquoted by the rules ExecArgument
// writes (the file's \\ escape, then the quotes' \ escape).
std::string ExecProgram(const std::string& exec) {
  std::string unescaped;
  for (size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] == '\\' && i + 1 < exec.size() && exec[i + 1] == '\\') ++i;
    unescaped += exec[i];
  }
  std::string arg;
  if (unescaped.empty() || unescaped[0] != '"') return unescaped.substr(0, unescaped.find(' '));
  for (size_t i = 1; i < unescaped.size() && unescaped[i] != '"'; ++i) {
    if (unescaped[i] == '\\' && i + 1 < unescaped.size()) ++i;
    arg += unescaped[i];
  }
  std::string plain;  // %% stands for %
  for (size_t i = 0; i < arg.size(); ++i) {
    plain += arg[i];
    if (arg[i] == '%' && i + 1 < arg.size() && arg[i + 1] == '%') ++i;
  }
  return plain;
}

}  // namespace

std::string AutostartEntryPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config != nullptr && *config == '/') {
    folder = config;
  } else {
    const std::string home = HomeFolder();
    if (home.empty()) return "";
    folder = home + "/.config";
  }
  return folder + "/autostart/quovix.desktop";
}

std::string AutostartManualHint() {
  const std::string entry = AutostartEntryPath();
  const std::string folder = entry.substr(0, entry.rfind('/') + 1);
  return "如果设置自启动失败或被安全软件阻止,可以手工把程序的启动项 quovix.desktop 拷贝\n【" +
         (folder.empty() ? std::string("~/.config/autostart/") : folder) + "】";
}

TAutostartState AutostartState(const std::string& program) {
  const std::string path = AutostartEntryPath();
  struct stat st {};
  if (path.empty() || lstat(path.c_str(), &st) != 0) return TAutostartState::Off;
  if (!S_ISREG(st.st_mode)) return TAutostartState::Foreign;
  std::ifstream in(path);
  if (!in) return TAutostartState::Off;
  std::string line;
  bool inEntry = false, off = false, ours = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (!line.empty() && line[0] == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry) continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq));
    const std::string value = Trim(line.substr(eq + 1));
    if (key == "Hidden" && value == "true") off = true;
    if (key == "X-GNOME-Autostart-enabled" && value == "false") off = true;
    if (key == "Exec") {
      const std::string first = ExecProgram(value);
      ours = first == program || std::filesystem::path(first).filename() == "quovix";
    }
  }
  if (!ours) return TAutostartState::Foreign;
  return off ? TAutostartState::Off : TAutostartState::On;
}

bool AutostartEnabled(const std::string& program) {
  return AutostartState(program) == TAutostartState::On;
}

std::string AutostartEntryText(const std::string& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Quovix\n"
         "Comment=A-share quote watcher\n"
         "Comment[zh_CN]=A 股行情悬浮窗\n"
         "Exec=" +
         ExecArgument(program) +
         "\n"
         "Icon=quovix\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool SetAutostartEnabled(bool enabled, const std::string& program, std::string& error) {
  const std::string path = AutostartEntryPath();
  if (path.empty()) {
    error = "找不到用户的主文件夹";
    return false;
  }
  if (AutostartState(program) == TAutostartState::Foreign) {
    // Another program's entry (or a link) is left as it is, whichever way the box went.
    if (!enabled) return true;
    error = "“" + path + "”是其他程序的自启动项，未改动；请先自行移除它";
    return false;
  }
  std::error_code ec;
  if (!enabled) {
    if (!std::filesystem::remove(path, ec) && ec) {
      error = "无法删除“" + path + "”：" + ec.message();
      return false;
    }
    return true;
  }
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "无法创建文件夹“" + folder.string() + "”：" + ec.message();
    return false;
  }
  return RTWriteFileReplacing(path, AutostartEntryText(program), error);
}
