// The Windows services that need no Qt: the instance lock (a locked file), FindWindow by class
// and title, the browser-address filter, the content-type registry check and the common
// application-data folder, start at login.
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/Autostart.h"
#include "platform/InstanceLock.h"
#include "platform/ScreenPrivacy.h"
#include "platform/UrlOpener.h"
#include "platform/WindowFinder.h"
#include "platform/win32/ScreenPrivacyWin32.h"
#include "rt/ScopeGuard.h"
#include "rt/win32/AppDataFolder.h"

namespace {

TEST(Win32InstanceLock, SecondLockOfTheSameFileWaitsForTheFirstToGo) {
  const std::string name = "quovix-test-" + std::to_string(GetCurrentProcessId());
  const std::string store = name + "-store";
  auto first = CreateInstanceLock(name, store);
  EXPECT_EQ(first->Acquire(), TInstanceLockResult::Acquired);
  EXPECT_EQ(first->Acquire(), TInstanceLockResult::Acquired);  // held already
  EXPECT_EQ(first->LockPath(), store + ".lock");
  auto second = CreateInstanceLock(name, store);
  EXPECT_EQ(second->Acquire(), TInstanceLockResult::AlreadyRunning);
  EXPECT_EQ(second->ChannelPath(), first->ChannelPath());
  // The held file can be neither removed nor renamed, so a later start meets it still.
  const std::wstring lockFile(store.begin(), store.end());
  EXPECT_FALSE(DeleteFileW((lockFile + L".lock").c_str()));
  EXPECT_FALSE(MoveFileW((lockFile + L".lock").c_str(), (lockFile + L".moved").c_str()));
  EXPECT_EQ(second->Acquire(), TInstanceLockResult::AlreadyRunning);
  auto other = CreateInstanceLock(name, store + "-other");
  EXPECT_EQ(other->Acquire(), TInstanceLockResult::Acquired);
  first.reset();
  EXPECT_EQ(second->Acquire(), TInstanceLockResult::Acquired);
  // Folders keep the locks of tests apart.
  EXPECT_EQ(CreateInstanceLockIn("a", name)->Acquire(), TInstanceLockResult::Acquired);
  second.reset();
  other.reset();
  std::error_code ec;
  std::filesystem::remove(store + ".lock", ec);
  std::filesystem::remove(store + "-other.lock", ec);
  std::filesystem::remove_all("a", ec);
}

TEST(Win32UrlOpener, OnlyHttpAndHttpsAddressesWithAHostPass) {
  const struct {
    const char* Url;
    bool Ok;
  } cases[] = {
      {"http://example.org", true},
      {"HTTPS://example.org/a?b=c#d", true},
      {"http://127.0.0.1:8080/x", true},
      {"http://user@example.org/", true},
      {"http://[::1]:80/", true},
      {"", false},
      {"example.org", false},
      {"file:///C:/Windows/system32/calc.exe", false},
      {"C:\\Windows\\system32\\calc.exe", false},
      {"javascript:alert(1)", false},
      {"http:/example.org", false},
      {"http://", false},
      {"http://:80/", false},
      {"http://example.org:8o/", false},
      {"-http://example.org", false},
      {"http://exa mple.org", false},
      {"http://example.org/\"&calc", false},
      {"http://example.org/\x01", false},
      {"mailto:me@example.org", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsBrowserUrl(c.Url), c.Ok) << c.Url;
  EXPECT_FALSE(OpenUrlInBrowser("file:///C:/Windows/system32/calc.exe"));
}

LRESULT CALLBACK DefProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcW(h, m, w, l);
}

struct TTestWindow {
  HWND H = nullptr;
  TTestWindow(const wchar_t* cls, const wchar_t* title, bool visible) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = cls;
    RegisterClassW(&wc);
    H = CreateWindowExW(WS_EX_TOOLWINDOW, cls, title, WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                        wc.hInstance, nullptr);
    if (visible) ShowWindow(H, SW_SHOWNOACTIVATE);
  }
  ~TTestWindow() { DestroyWindow(H); }
};

TEST(Win32WindowFinder, FindsTheVisibleWindowByClassAndTitle) {
  TTestWindow shown(L"TQuovixFinderTest", L"Quovix finder 行情", true);
  if (shown.H == nullptr)  // Wine without a usable display driver makes no windows
    GTEST_SKIP() << "no window could be made here (error " << GetLastError() << ")";
  EXPECT_EQ(FindTopLevelWindow("TQuovixFinderTest", "Quovix finder 行情"),
            reinterpret_cast<TWindowHandle>(shown.H));
  EXPECT_EQ(FindTopLevelWindow("TQuovixFinderTest", "another title"), 0u);
  EXPECT_EQ(FindTopLevelWindow("TOtherClass", "Quovix finder 行情"), 0u);

  TTestWindow hidden(L"TQuovixFinderHidden", L"Quovix hidden", false);
  EXPECT_EQ(FindTopLevelWindow("TQuovixFinderHidden", "Quovix hidden"), 0u);

  // A window of another class that carries the class as its property (Qt's windows).
  TTestWindow tagged(L"Qt640QWindowToolSaveBits", L"Quovix tagged", true);
  EXPECT_EQ(FindTopLevelWindow("TFrmMainTest", "Quovix tagged"), 0u);
  ATOM a = GlobalAddAtomW(L"TFrmMainTest");
  SetPropW(tagged.H, L"QuovixClass", reinterpret_cast<HANDLE>(static_cast<uintptr_t>(a)));
  EXPECT_EQ(FindTopLevelWindow("TFrmMainTest", "Quovix tagged"),
            reinterpret_cast<TWindowHandle>(tagged.H));
  RemovePropW(tagged.H, L"QuovixClass");
  GlobalDeleteAtom(a);
}

// The affinity asked for, through the calls' seam: WDA_EXCLUDEFROMCAPTURE (0x11), WDA_MONITOR
// (0x01) when that is refused (before Windows 10 2004), none when both are; 0 lets captures
// in again. The shell's states that mean a full screen are those three.
namespace {
std::vector<uint32_t> g_affinities;
uint32_t g_refused = 0xFFFF;  // the affinity the scripted call refuses (0xFFFF: none)
int g_state = -1;
bool ScriptedAffinity(uintptr_t, uint32_t affinity) {
  g_affinities.push_back(affinity);
  return affinity != g_refused && g_refused != 0xFFFE;
}
int ScriptedState() {
  return g_state;
}
}  // namespace

TEST(Win32ScreenPrivacy, ExclusionFallsBackToMonitorAndFullScreenStatesAreRead) {
  std::unique_ptr<IScreenPrivacy> privacy =
      CreateScreenPrivacy(TScreenPrivacyCalls{&ScriptedAffinity, &ScriptedState});
  struct TCase {
    uint32_t Refused;
    TCaptureExclusion Result;
    std::vector<uint32_t> Asked;
  };
  for (const TCase& c : {TCase{0xFFFF, TCaptureExclusion::Excluded, {0x11}},
                         TCase{0x11, TCaptureExclusion::Monitor, {0x11, 0x01}},
                         TCase{0xFFFE, TCaptureExclusion::Captured, {0x11, 0x01}}}) {
    g_affinities.clear();
    g_refused = c.Refused;
    EXPECT_EQ(privacy->ExcludeFromCapture(42, true), c.Result) << c.Refused;
    EXPECT_EQ(g_affinities, c.Asked) << c.Refused;
  }
  g_affinities.clear();
  g_refused = 0xFFFF;
  EXPECT_EQ(privacy->ExcludeFromCapture(42, false), TCaptureExclusion::Captured);
  EXPECT_EQ(g_affinities, std::vector<uint32_t>{0});

  // QUNS_NOT_PRESENT 1, QUNS_BUSY 2, QUNS_RUNNING_D3D_FULL_SCREEN 3,
  // QUNS_PRESENTATION_MODE 4, QUNS_ACCEPTS_NOTIFICATIONS 5, QUNS_QUIET_TIME 6, QUNS_APP 7.
  for (int state = -1; state <= 7; ++state) {
    g_state = state;
    EXPECT_EQ(privacy->FullScreenInFront(), state >= 2 && state <= 4) << state;
  }
}

// The system's own calls on a real window: the affinity reads back as asked where the system
// keeps it (Wine refuses the call: then nothing is claimed), and the shell is asked without
// failing.
TEST(Win32ScreenPrivacy, TheSystemCallsOnARealWindow) {
  TTestWindow shown(L"TQuovixPrivacyTest", L"Quovix privacy", true);
  if (shown.H == nullptr)
    GTEST_SKIP() << "no window could be made here (error " << GetLastError() << ")";
  std::unique_ptr<IScreenPrivacy> privacy = CreateScreenPrivacy();
  EXPECT_FALSE(privacy->FullScreenInFront());  // nothing is full screen on the test display
  const TCaptureExclusion got =
      privacy->ExcludeFromCapture(reinterpret_cast<uintptr_t>(shown.H), true);
  DWORD affinity = 0;
  const bool read = GetWindowDisplayAffinity(shown.H, &affinity) != FALSE;
  if (got == TCaptureExclusion::Excluded) {
    ASSERT_TRUE(read);
    EXPECT_EQ(affinity, 0x11u);
  } else if (got == TCaptureExclusion::Monitor) {
    ASSERT_TRUE(read);
    EXPECT_EQ(affinity, 0x01u);
  } else if (read) {
    EXPECT_EQ(affinity, 0u);  // refused: the window is not claimed to be out of captures
  }
}

TEST(Win32AppData, CommonApplicationDataFolderExists) {
  const std::string dir = Win32CommonAppDataFolder();
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::u8path(dir))) << dir;
}

TEST(Win32Autostart, TheRunValueIsWrittenReadBackAndRemoved) {
  // The value of a real install is put back afterwards, also when a check fails.
  const wchar_t* run = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  std::wstring saved(2048, L'\0');
  DWORD size = static_cast<DWORD>(saved.size() * sizeof(wchar_t));
  const bool had = RegGetValueW(HKEY_CURRENT_USER, run, L"Quovix", RRF_RT_REG_SZ, nullptr,
                                saved.data(), &size) == ERROR_SUCCESS;
  TScopeGuard restore([&] {
    if (had) RegSetKeyValueW(HKEY_CURRENT_USER, run, L"Quovix", REG_SZ, saved.c_str(), size);
  });

  std::string error;
  const std::string program = "C:/Program Files/Quo vix/quovix.exe";
  ASSERT_TRUE(SetAutostartEnabled(true, program, error)) << error;
  EXPECT_TRUE(AutostartEnabled(""));
  EXPECT_EQ(AutostartEntryText(program), "\"C:\\Program Files\\Quo vix\\quovix.exe\"");
  ASSERT_TRUE(SetAutostartEnabled(false, program, error)) << error;
  EXPECT_FALSE(AutostartEnabled(""));
  EXPECT_TRUE(SetAutostartEnabled(false, program, error)) << "removing twice: " << error;
}

}  // namespace
