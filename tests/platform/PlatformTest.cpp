// The platform services that need no display: the instance lock, the browser opener, the
// key table and the screen scale.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/GlobalHotkey.h"
#include "platform/InstanceLock.h"
#include "platform/ScreenService.h"
#include "platform/UrlOpener.h"
#include "platform/linux/GlobalShortcutsPortal.h"
#include "platform/linux/X11Keys.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

class TempDir : public ::testing::Test {
 protected:
  TTempDir FTemp{"quovix-platform"};
  std::string FDir = FTemp.Path();
};

using InstanceLock = TempDir;

TEST_F(InstanceLock, SecondHolderIsToldTheProgramRunsUntilTheFirstLetsGo) {
  auto first = CreateInstanceLockIn(FDir, "quovix");
  ASSERT_EQ(first->Acquire(), TInstanceLockResult::Acquired);
  EXPECT_EQ(first->Acquire(), TInstanceLockResult::Acquired);  // holding it already
  auto second = CreateInstanceLockIn(FDir, "quovix");
  EXPECT_EQ(second->Acquire(), TInstanceLockResult::AlreadyRunning);
  // Another name is another program.
  EXPECT_EQ(CreateInstanceLockIn(FDir, "other")->Acquire(), TInstanceLockResult::Acquired);
  first.reset();
  EXPECT_EQ(second->Acquire(), TInstanceLockResult::Acquired);
}

TEST_F(InstanceLock, LockOfAKilledProcessNeverBlocksAStart) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto lock = CreateInstanceLockIn(FDir, "quovix");
    char ok = lock->Acquire() == TInstanceLockResult::Acquired ? '1' : '0';
    (void)!write(ready[1], &ok, 1);
    pause();
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  EXPECT_EQ(CreateInstanceLockIn(FDir, "quovix")->Acquire(), TInstanceLockResult::AlreadyRunning);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(CreateInstanceLockIn(FDir, "quovix")->Acquire(), TInstanceLockResult::Acquired);
}

TEST_F(InstanceLock, ALockThatCannotBeMadeIsAFailureNotARunningProgram) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  chmod(FDir.c_str(), 0500);
  EXPECT_EQ(CreateInstanceLockIn(FDir, "quovix")->Acquire(), TInstanceLockResult::Failed);
}

TEST_F(InstanceLock, NamesCannotLeaveTheFolder) {
  auto lock = CreateInstanceLockIn(FDir, "../../etc/x");
  EXPECT_EQ(lock->Acquire(), TInstanceLockResult::Acquired);
  int files = 0;
  for (const auto& e : fs::directory_iterator(FDir)) {
    ++files;
    EXPECT_EQ(e.path().filename().string().find('/'), std::string::npos);
  }
  EXPECT_EQ(files, 1);
}

TEST_F(InstanceLock, OneLockPerConfigurationFileWhateverItsSpelling) {
  fs::create_directories(FDir + "/data/sub");
  auto first = CreateInstanceLockIn(FDir, "quovix", FDir + "/data/Local.dat");
  ASSERT_EQ(first->Acquire(), TInstanceLockResult::Acquired);
  // The same file through another spelling is the same lock; DISPLAY plays no part.
  setenv("DISPLAY", ":92.0", 1);
  for (const std::string& same :
       {FDir + "/data/./Local.dat", FDir + "//data/sub/../Local.dat", FDir + "/data/Local.dat"}) {
    SCOPED_TRACE(same);
    EXPECT_EQ(CreateInstanceLockIn(FDir, "quovix", same)->Acquire(),
              TInstanceLockResult::AlreadyRunning);
  }
  unsetenv("DISPLAY");
  // Another file is another instance; the socket sits beside the lock.
  auto other = CreateInstanceLockIn(FDir, "quovix", FDir + "/data/sub/Local.dat");
  EXPECT_EQ(other->Acquire(), TInstanceLockResult::Acquired);
  EXPECT_NE(other->LockPath(), first->LockPath());
  EXPECT_EQ(fs::path(first->ChannelPath()).parent_path(), fs::path(FDir));
}

TEST_F(InstanceLock, FallbackFolderIsPrivateAndAForeignOneIsRefused) {
  // Without XDG_RUNTIME_DIR the lock goes to a folder of the user's own under TMPDIR.
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedRuntime = saved ? saved : "";
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", FDir.c_str(), 1);
  const std::string folder = InstanceFolder("quovix");
  EXPECT_EQ(folder, FDir + "/quovix-" + std::to_string(getuid()));
  auto lock = CreateInstanceLock("quovix", FDir + "/Local.dat");
  ASSERT_EQ(lock->Acquire(), TInstanceLockResult::Acquired) << lock->Error();
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  lock.reset();

  // A folder of the user's with wider rights is narrowed.
  chmod(folder.c_str(), 0777);
  std::string error;
  EXPECT_TRUE(EnsurePrivateFolder(folder, error)) << error;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A link put there by someone, or a folder of another user, is refused with the reason.
  fs::remove_all(folder);
  fs::create_directories(FDir + "/elsewhere");
  fs::create_directory_symlink(FDir + "/elsewhere", folder);
  auto linked = CreateInstanceLock("quovix", FDir + "/Local.dat");
  EXPECT_EQ(linked->Acquire(), TInstanceLockResult::Unsafe);
  EXPECT_NE(linked->Error().find(folder), std::string::npos);
  fs::remove(folder);
  if (geteuid() == 0) {
    // As root a folder of another owner can be made: "nobody" got there first, mode 0777.
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    chmod(folder.c_str(), 0777);
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    auto foreign = CreateInstanceLock("quovix", FDir + "/Local.dat");
    EXPECT_EQ(foreign->Acquire(), TInstanceLockResult::Unsafe);
    EXPECT_NE(foreign->Error().find("属于其他用户"), std::string::npos) << foreign->Error();
    EXPECT_TRUE(fs::is_empty(folder));  // nothing made in it
  }
  // A lock file another user put into a folder of ours is not used either.
  if (geteuid() == 0) {
    auto planted = CreateInstanceLockIn(FDir, "quovix", FDir + "/Local.dat");
    const int fd = open(planted->LockPath().c_str(), O_CREAT | O_WRONLY, 0666);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(chown(planted->LockPath().c_str(), 65534, 65534), 0);
    EXPECT_EQ(planted->Acquire(), TInstanceLockResult::Unsafe);
    EXPECT_NE(planted->Error().find("属于其他用户"), std::string::npos);
  }
  unsetenv("TMPDIR");
  if (!savedRuntime.empty()) setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
}

// Two starts on one configuration file meet one lock whatever their environment: one with
// XDG_RUNTIME_DIR, one without (TMPDIR elsewhere). The later one finds the first's socket in
// the lock file.
TEST_F(InstanceLock, OneLockPerConfigurationFileWhateverTheEnvironment) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedRuntime = saved ? saved : "";
  fs::create_directories(FDir + "/run");
  chmod((FDir + "/run").c_str(), 0700);
  fs::create_directories(FDir + "/tmp");
  const std::string store = FDir + "/data/store/Local.dat";
  setenv("XDG_RUNTIME_DIR", (FDir + "/run").c_str(), 1);
  auto first = CreateInstanceLock("quovix", store);
  ASSERT_EQ(first->Acquire(), TInstanceLockResult::Acquired) << first->Error();
  EXPECT_EQ(first->LockPath(), store + ".lock");
  EXPECT_EQ(fs::path(first->ChannelPath()).parent_path(), fs::path(FDir + "/run"));

  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", (FDir + "/tmp").c_str(), 1);
  auto second = CreateInstanceLock("quovix", store);
  EXPECT_EQ(second->Acquire(), TInstanceLockResult::AlreadyRunning);
  EXPECT_EQ(second->ChannelPath(), first->ChannelPath());
  // A read-only runtime folder does not let a second copy take a lock of its own.
  chmod((FDir + "/tmp").c_str(), 0500);
  EXPECT_EQ(CreateInstanceLock("quovix", FDir + "/data/./store/Local.dat")->Acquire(),
            TInstanceLockResult::AlreadyRunning);
  chmod((FDir + "/tmp").c_str(), 0700);
  first.reset();
  EXPECT_EQ(second->Acquire(), TInstanceLockResult::Acquired);
  second.reset();

  // A symbolic link where the lock belongs is never followed and never a lock.
  fs::remove(store + ".lock");
  std::ofstream(FDir + "/target") << "keep";
  fs::create_symlink(FDir + "/target", store + ".lock");
  auto linked = CreateInstanceLock("quovix", store);
  EXPECT_EQ(linked->Acquire(), TInstanceLockResult::Unsafe);
  EXPECT_NE(linked->Error().find(store + ".lock"), std::string::npos) << linked->Error();
  std::ifstream kept(FDir + "/target");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
  unsetenv("TMPDIR");
  if (!savedRuntime.empty()) setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
}

// The lock file is a name that whoever may write the folder can remove or replace while the
// program runs: a later start still finds the program running (the folder is locked too).
TEST_F(InstanceLock, ARemovedOrReplacedLockFileLetsNoSecondStartIn) {
  const std::string store = FDir + "/data/Local.dat";
  auto first = CreateInstanceLock("quovix", store);
  ASSERT_EQ(first->Acquire(), TInstanceLockResult::Acquired) << first->Error();
  for (const char* how : {"removed", "replaced"}) {
    SCOPED_TRACE(how);
    fs::remove(store + ".lock");
    if (std::string(how) == "replaced") std::ofstream(store + ".lock") << "";
    auto second = CreateInstanceLock("quovix", store);
    EXPECT_EQ(second->Acquire(), TInstanceLockResult::AlreadyRunning) << second->Error();
  }
  first.reset();
  EXPECT_EQ(CreateInstanceLock("quovix", store)->Acquire(), TInstanceLockResult::Acquired);
}

// A read-only folder that cannot hold a lock file: the configuration file is the lock.
TEST_F(InstanceLock, AReadOnlyFolderLocksTheConfigurationFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  const std::string store = FDir + "/Local.dat";
  std::ofstream(store) << "x";
  chmod(FDir.c_str(), 0500);
  auto first = CreateInstanceLock("quovix", store);
  ASSERT_EQ(first->Acquire(), TInstanceLockResult::Acquired) << first->Error();
  EXPECT_EQ(CreateInstanceLock("quovix", store)->Acquire(), TInstanceLockResult::AlreadyRunning);
}

TEST(PortalTrigger, WindowsKeysInThePortalsForm) {
  EXPECT_EQ(PortalTrigger(0, 113).toStdString(), "F2");
  EXPECT_EQ(PortalTrigger(2 | 4, 0x41).toStdString(), "CTRL+SHIFT+a");
  EXPECT_EQ(PortalTrigger(1 | 8, 0x39).toStdString(), "ALT+LOGO+9");
  EXPECT_EQ(PortalTrigger(8, 123).toStdString(), "LOGO+F12");
  EXPECT_TRUE(PortalTrigger(2, 0x20).isEmpty());  // no portal form: the desktop picks
}

TEST(BrowserUrl, OnlyHttpAndHttpsAddressesAreOpened) {
  for (const char* good : {"http://example.com/download", "https://example.com/a?b=c&d=e",
                           "HTTPS://Example.com:8443/x"}) {
    SCOPED_TRACE(good);
    EXPECT_TRUE(IsBrowserUrl(good));
  }
  for (const char* bad :
       {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/", "example.com",
        "/usr/bin/xterm", "--help", "http://", "http://exa mple.com/", "https://x.com/\nmore",
        "smb://host/share", "mailto:a@b.c"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(IsBrowserUrl(bad));
  }
}

TEST_F(TempDir, OpenerGetsTheAddressAsItsOnlyArgumentWithoutAShell) {
  const std::string out = FDir + "/args";
  const std::string opener = FDir + "/opener.sh";
  {
    std::ofstream f(opener);
    f << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" << out << "'; done\n"
      << "printf 'gnutls=%s\\n' \"${GNUTLS_NO_IMPLICIT_INIT-unset}\" >> '" << out << "'\n";
  }
  // The program's own GnuTLS setting is not handed to the browser.
  setenv("GNUTLS_NO_IMPLICIT_INIT", "1", 1);
  chmod(opener.c_str(), 0700);
  const std::string url = "https://example.com/get?a=1&b=$(touch$IFS" + FDir + "/pwned);c='x'";
  ASSERT_TRUE(OpenUrlInBrowser(url, opener));
  EXPECT_FALSE(OpenUrlInBrowser("file:///etc/passwd", opener));
  // The opener runs detached: wait for its complete output.
  const std::string expected = "[" + url + "]\ngnutls=unset\n";
  std::string text;
  for (int i = 0; i < 300 && text != expected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream f(out);
    std::stringstream ss;
    ss << f.rdbuf();
    text = ss.str();
  }
  unsetenv("GNUTLS_NO_IMPLICIT_INIT");
  EXPECT_EQ(text, expected);
  EXPECT_FALSE(fs::exists(FDir + "/pwned"));
}

TEST(HotkeyKeys, WindowsKeyCodesMapToKeysyms) {
  EXPECT_EQ(KeySymForVirtualKey(112), 0xFFBEul);  // F1
  EXPECT_EQ(KeySymForVirtualKey(113), 0xFFBFul);  // F2
  EXPECT_EQ(KeySymForVirtualKey(123), 0xFFC9ul);  // F12
  EXPECT_EQ(KeySymForVirtualKey('A'), static_cast<unsigned long>('a'));
  EXPECT_EQ(KeySymForVirtualKey('7'), static_cast<unsigned long>('7'));
  EXPECT_EQ(KeySymForVirtualKey(0), 0ul);
  EXPECT_EQ(KeySymForVirtualKey(124), 0ul);  // F13: not offered
}

TEST(ScreenScale, FromTheReportedResolution) {
  EXPECT_EQ(ScreenScaleFromDpi(96, 1), 100);
  EXPECT_EQ(ScreenScaleFromDpi(120, 1), 125);
  EXPECT_EQ(ScreenScaleFromDpi(144, 1), 150);
  EXPECT_EQ(ScreenScaleFromDpi(96, 2), 200);
  EXPECT_EQ(ScreenScaleFromDpi(0, 1), 100);
}
