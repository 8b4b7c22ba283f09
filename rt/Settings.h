// Addresses and folders the program works with: the build settings, overridable at
// start by environment variables (for tests, proxies and mirrors).
#pragma once
#include <string>

// Why there is no data folder (DataDir empty).
inline constexpr const char* kNoDataDirMessage =
    "无法确定数据文件夹：HOME 未设置或不是绝对路径，用户数据库中也没有主文件夹。"
    "请设置 HOME 或 QUOVIX_DATA_DIR。";

struct TQuovixSettings {
  std::string TencentUrl;  // QUOVIX_TENCENT_URL: base address, "/q=..." is appended
  // QUOVIX_TENCENT_MINUTE_URL: base address of the minute-line service, the query path is
  // appended (quotes/MinuteLine.h)
  std::string TencentMinuteUrl;
  // QUOVIX_TENCENT_SUGGEST_URL: base address of the suggest service that finds a security by
  // its name or pinyin initials, the query path is appended (quotes/StockSuggest.h); empty:
  // no search by name
  std::string TencentSuggestUrl;
  std::string XueQiuUrl;      // QUOVIX_XUEQIU_URL: base address, the quote path is appended
  std::string XueQiuHomeUrl;  // QUOVIX_XUEQIU_HOME_URL: full address of the cookie page
  std::string RemoteInfoUrl;  // QUOVIX_REMOTE_INFO_URL: full address; empty = no daily read
  // QUOVIX_NOTICE_PUBLIC_KEY: the Ed25519 public key (hex) the remote-info page is signed
  // with; a page not signed with it is ignored, so an empty key takes no page at all.
  std::string NoticePublicKey;
  // QUOVIX_DATA_DIR, else $XDG_DATA_HOME (when absolute), else <home>/.local/share with the
  // home folder from HOME or, when HOME is unset or empty, from the user database; empty
  // when that home folder is not an absolute path (the store then refuses to open).
  // On Windows: QUOVIX_DATA_DIR, else the user's own application-data folder (%APPDATA%).
  std::string DataDir;
  // On Windows without QUOVIX_DATA_DIR: the machine-wide folder earlier builds kept the store
  // in (usually C:\ProgramData), from where it is moved once; empty elsewhere.
  std::string LegacyDataDir;
  std::string DbPassword;  // build setting only
  std::string CipherKey;   // build setting only

  // Build settings with the environment's overrides applied.
  static TQuovixSettings FromEnvironment();
  // The settings of this process, read once on first use.
  static const TQuovixSettings& Current();
};

// Whether the file at path belongs to the user this process runs as (its owner is that user).
bool FileOwnedByCurrentUser(const std::string& path);
