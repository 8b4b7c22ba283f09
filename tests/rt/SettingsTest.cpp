// The data folder taken from the environment, and the user database when HOME is unset.
#include "rt/Settings.h"

#ifndef _WIN32  // the user database and HOME are POSIX forms

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "rt/BuildConfig.h"

namespace {

// Sets (or, for nullopt, unsets) variables for one scope and restores them afterwards.
class TEnvScope {
 public:
  explicit TEnvScope(const std::map<std::string, std::optional<std::string>>& vars) {
    for (const auto& [name, value] : vars) {
      const char* old = std::getenv(name.c_str());
      FSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
      Set(name, value);
    }
  }
  ~TEnvScope() {
    for (const auto& [name, value] : FSaved) Set(name, value);
  }

 private:
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  std::map<std::string, std::optional<std::string>> FSaved;
};

TEST(QuovixSettings, DataFolderFromTheEnvironmentOrTheUserDatabase) {
  const std::string userHome = getpwuid(getuid())->pw_dir;
  using V = std::optional<std::string>;
  struct TCase {
    const char* Name;
    V Home, Xdg, Quovix;
    std::string Want;
  };
  const TCase cases[] = {
      {"HOME", "/home/u", std::nullopt, std::nullopt, "/home/u/.local/share"},
      {"HOME unset: the user database", std::nullopt, std::nullopt, std::nullopt,
       userHome + "/.local/share"},
      {"HOME empty: the user database", "", std::nullopt, std::nullopt, userHome + "/.local/share"},
      {"HOME relative: refused", "home/u", std::nullopt, std::nullopt, ""},
      {"XDG_DATA_HOME", "/home/u", "/xdg", std::nullopt, "/xdg"},
      {"XDG_DATA_HOME relative is ignored", "/home/u", "xdg", std::nullopt, "/home/u/.local/share"},
      {"QUOVIX_DATA_DIR wins", "home/u", "/xdg", "/data", "/data"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEnvScope env({{"HOME", c.Home}, {"XDG_DATA_HOME", c.Xdg}, {"QUOVIX_DATA_DIR", c.Quovix}});
    EXPECT_EQ(TQuovixSettings::FromEnvironment().DataDir, c.Want);
  }
}

// Tests point the program at their own page and give the key its pages are signed with;
// without the variable (or with it empty) the build's key stands.
TEST(QuovixSettings, NoticeKeyFromTheEnvironmentOrTheBuild) {
  const std::string key(64, 'a');
  {
    TEnvScope env({{"QUOVIX_NOTICE_PUBLIC_KEY", key}});
    EXPECT_EQ(TQuovixSettings::FromEnvironment().NoticePublicKey, key);
  }
  for (const std::optional<std::string>& unset :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    TEnvScope env({{"QUOVIX_NOTICE_PUBLIC_KEY", unset}});
    EXPECT_EQ(TQuovixSettings::FromEnvironment().NoticePublicKey, quovix_build::kNoticePublicKey);
  }
}

}  // namespace

#endif  // _WIN32
