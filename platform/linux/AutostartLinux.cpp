// The XDG autostart entry on Linux: a desktop entry in the user's autostart folder, written
// to a temporary file and renamed, so a crash never leaves half an entry.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Autostart.h"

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

bool AutostartEnabled() {
  const std::string path = AutostartEntryPath();
  std::ifstream in(path);
  if (path.empty() || !in) return false;
  std::string line;
  bool inEntry = false;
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
    if (key == "Hidden" && value == "true") return false;
    if (key == "X-GNOME-Autostart-enabled" && value == "false") return false;
  }
  return true;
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
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << AutostartEntryText(program);
    out.flush();
    if (!out) {
      error = "无法写入“" + tmp + "”：" + std::strerror(errno);
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    error = "无法写入“" + path + "”：" + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}
