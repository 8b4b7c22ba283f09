// Writing a whole file: a new file with a random name beside the target, renamed over it;
// never through a link, owner-only when new, the target's own permissions when it exists.
#include "rt/RTFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class RTFileTest : public testing::Test {
 protected:
  TTempDir temp_{"quovix-rt-file"};
  fs::path dir_ = temp_.Path();
};

TEST_F(RTFileTest, WritesANewFileAndReplacesAnOldOneLeavingNothingElse) {
  const fs::path file = dir_ / "export.json";
  std::string error;
  ASSERT_TRUE(RTWriteFileReplacing(file.string(), "first\n", error)) << error;
  EXPECT_EQ(ReadFile(file), "first\n");
  const std::string big(3 << 20, 'x');
  ASSERT_TRUE(RTWriteFileReplacing(file.string(), big, error)) << error;
  EXPECT_EQ(ReadFile(file), big);
  ASSERT_TRUE(RTWriteFileReplacing(file.string(), "", error)) << error;
  EXPECT_EQ(ReadFile(file), "");
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"export.json"});  // no temporary file left
}

TEST_F(RTFileTest, AFailureLeavesTheTargetAsItWasAndNoTemporaryFile) {
  std::string error;
  // A folder that does not exist.
  const std::string missing = (dir_ / "no" / "such.json").string();
  EXPECT_FALSE(RTWriteFileReplacing(missing, "x", error));
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  // A folder where the file should be.
  fs::create_directories(dir_ / "folder" / "inside");
  EXPECT_FALSE(RTWriteFileReplacing((dir_ / "folder").string(), "x", error));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder" / "inside"));
  EXPECT_FALSE(RTWriteFileReplacing((dir_ / "folder").string() + "/", "x", error));
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"folder"});
}

#ifndef _WIN32
mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

TEST_F(RTFileTest, ANewFileIsOwnerOnlyAndAnExistingOneKeepsItsPermissions) {
  const mode_t saved = umask(022);
  const struct {
    mode_t Before;  // 0: no file there yet
    mode_t After;
  } cases[] = {{0, 0600}, {0600, 0600}, {0400, 0400}, {0640, 0640}, {0644, 0644}, {04755, 0755}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Before);
    const fs::path file = dir_ / "holdings.json";
    fs::remove(file);
    if (c.Before != 0) {
      WriteFile(file, "old");
      ASSERT_EQ(chmod(file.c_str(), c.Before), 0);
    }
    std::string error;
    ASSERT_TRUE(RTWriteFileReplacing(file.string(), "new", error)) << error;
    EXPECT_EQ(ModeOf(file), c.After);
    EXPECT_EQ(ReadFile(file), "new");
  }
  umask(saved);
  if (geteuid() == 0) {
    // A file another user put at the target lends its permissions to nothing.
    const fs::path planted = dir_ / "planted.json";
    WriteFile(planted, "theirs");
    ASSERT_EQ(chmod(planted.c_str(), 0644), 0);
    ASSERT_EQ(chown(planted.c_str(), 65534, 65534), 0);
    std::string error;
    ASSERT_TRUE(RTWriteFileReplacing(planted.string(), "holdings", error)) << error;
    EXPECT_EQ(ModeOf(planted), 0600u);
    struct stat st {};
    ASSERT_EQ(stat(planted.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
  }
}

TEST_F(RTFileTest, ALinkIsReplacedNeverWrittenThrough) {
  const fs::path victim = dir_ / "victim";
  WriteFile(victim, "secret");
  ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
  // A link at the target itself, and links at the names a fixed temporary name would take.
  const fs::path file = dir_ / "out.json";
  fs::create_symlink(victim, file);
  for (const char* planted : {"out.json.quovix-tmp", "out.json.tmp", ".out.json.tmp"})
    fs::create_symlink(victim, dir_ / planted);
  std::string error;
  ASSERT_TRUE(RTWriteFileReplacing(file.string(), "export", error)) << error;
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(ReadFile(file), "export");
  EXPECT_EQ(ModeOf(file), 0600u);  // a link's target lends no permissions
  EXPECT_EQ(ReadFile(victim), "secret");
  EXPECT_EQ(ModeOf(victim), 0600u);
  EXPECT_EQ(Names(dir_).size(), 5u);  // nothing else made
}

TEST_F(RTFileTest, AReadOnlyFolderIsAFailureNamingTheReason) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  const fs::path file = dir_ / "kept.json";
  WriteFile(file, "kept");
  ASSERT_EQ(chmod(dir_.c_str(), 0500), 0);
  std::string error;
  EXPECT_FALSE(RTWriteFileReplacing(file.string(), "new", error));
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(file), "kept");
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"kept.json"});
}
#endif

}  // namespace
