#include "rt/Settings.h"

#include <cstdlib>

#include "rt/BuildConfig.h"
#ifdef _WIN32
#include "platform/win32/AppDataFolder.h"
#endif

namespace {
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v != nullptr && *v != '\0') ? std::string(v) : fallback;
}

std::string DefaultDataDir() {
#ifdef _WIN32
  return Win32CommonAppDataFolder();
#endif
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share";
}
}  // namespace

TQuovixSettings TQuovixSettings::FromEnvironment() {
  TQuovixSettings s;
  s.TencentUrl = EnvOr("QUOVIX_TENCENT_URL", quovix_build::kTencentUrl);
  s.XueQiuUrl = EnvOr("QUOVIX_XUEQIU_URL", quovix_build::kXueQiuUrl);
  s.XueQiuHomeUrl = EnvOr("QUOVIX_XUEQIU_HOME_URL", quovix_build::kXueQiuHomeUrl);
  s.RemoteInfoUrl = EnvOr("QUOVIX_REMOTE_INFO_URL", quovix_build::kRemoteInfoUrl);
  s.DataDir = EnvOr("QUOVIX_DATA_DIR", DefaultDataDir());
  s.DbPassword = quovix_build::kDbPassword;
  s.CipherKey = quovix_build::kCipherKey;
  return s;
}

const TQuovixSettings& TQuovixSettings::Current() {
  static const TQuovixSettings settings = FromEnvironment();
  return settings;
}
