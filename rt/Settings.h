// Addresses and folders the program works with: the build settings, overridable at
// start by environment variables (for tests, proxies and mirrors).
#pragma once
#include <string>

struct TQuovixSettings {
  std::string TencentUrl;     // QUOVIX_TENCENT_URL: base address, "/q=..." is appended
  std::string XueQiuUrl;      // QUOVIX_XUEQIU_URL: base address, the quote path is appended
  std::string XueQiuHomeUrl;  // QUOVIX_XUEQIU_HOME_URL: full address of the cookie page
  std::string RemoteInfoUrl;  // QUOVIX_REMOTE_INFO_URL: full address; empty = no daily read
  std::string DataDir;        // QUOVIX_DATA_DIR, else $XDG_DATA_HOME, else ~/.local/share
  std::string DbPassword;     // build setting only
  std::string CipherKey;      // build setting only

  // Build settings with the environment's overrides applied.
  static TQuovixSettings FromEnvironment();
  // The settings of this process, read once on first use.
  static const TQuovixSettings& Current();
};
