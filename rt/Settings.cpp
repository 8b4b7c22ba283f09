#include "rt/Settings.h"

#if !defined(_WIN32)
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <vector>

#include "rt/BuildConfig.h"
#ifdef _WIN32
#include "rt/win32/AppDataFolder.h"
#endif

namespace {
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v != nullptr && *v != '\0') ? std::string(v) : fallback;
}

// The user's home folder: HOME, else the user database's entry; empty when neither names
// an absolute path (a relative one would put the store below the working folder, and an
// empty one at the root of the file system).
std::string HomeFolder() {
  std::string home = EnvOr("HOME", "");
#if !defined(_WIN32)
  if (home.empty()) {
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
      home = found->pw_dir;
  }
#endif
  return !home.empty() && home.front() == '/' ? home : "";
}

std::string DefaultDataDir() {
#ifdef _WIN32
  return Win32UserAppDataFolder();
#endif
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && *xdg == '/') return xdg;
  const std::string home = HomeFolder();
  return home.empty() ? "" : home + "/.local/share";
}
}  // namespace

TQuovixSettings TQuovixSettings::FromEnvironment() {
  TQuovixSettings s;
  s.TencentUrl = EnvOr("QUOVIX_TENCENT_URL", quovix_build::kTencentUrl);
  s.TencentMinuteUrl = EnvOr("QUOVIX_TENCENT_MINUTE_URL", quovix_build::kTencentMinuteUrl);
  s.TencentSuggestUrl = EnvOr("QUOVIX_TENCENT_SUGGEST_URL", quovix_build::kTencentSuggestUrl);
  s.XueQiuUrl = EnvOr("QUOVIX_XUEQIU_URL", quovix_build::kXueQiuUrl);
  s.XueQiuHomeUrl = EnvOr("QUOVIX_XUEQIU_HOME_URL", quovix_build::kXueQiuHomeUrl);
  s.RemoteInfoUrl = EnvOr("QUOVIX_REMOTE_INFO_URL", quovix_build::kRemoteInfoUrl);
  s.NoticePublicKey = EnvOr("QUOVIX_NOTICE_PUBLIC_KEY", quovix_build::kNoticePublicKey);
  s.DataDir = EnvOr("QUOVIX_DATA_DIR", DefaultDataDir());
#ifdef _WIN32
  if (EnvOr("QUOVIX_DATA_DIR", "").empty()) s.LegacyDataDir = Win32CommonAppDataFolder();
#endif
  s.DbPassword = quovix_build::kDbPassword;
  s.CipherKey = quovix_build::kCipherKey;
  return s;
}

#if !defined(_WIN32)
bool FileOwnedByCurrentUser(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && st.st_uid == getuid();
}
#endif

const TQuovixSettings& TQuovixSettings::Current() {
  static const TQuovixSettings settings = FromEnvironment();
  return settings;
}
