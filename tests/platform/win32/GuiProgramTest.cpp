// A program built for the window (GuiProgramProbe.cpp, beside this one), started from a
// console: what it writes reaches that console, a pipe given for a stream keeps that stream,
// and without a console to attach to (a double-click) nothing is attached. Started without
// any standard handle, its log file still gets its standard error.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

std::wstring ProbePath() {
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"gui_program_probe.exe";
}

// Everything the console shows, lines joined without breaks.
std::string ConsoleText() {
  HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) return {};
  CONSOLE_SCREEN_BUFFER_INFO info{};
  std::string text;
  if (GetConsoleScreenBufferInfo(out, &info)) {
    const DWORD cells = DWORD(info.dwSize.X) * DWORD(info.dwSize.Y);
    std::vector<wchar_t> buf(cells);
    DWORD read = 0;
    if (ReadConsoleOutputCharacterW(out, buf.data(), cells, COORD{0, 0}, &read))
      for (DWORD i = 0; i < read; ++i) text += buf[i] < 128 ? char(buf[i]) : '?';
  }
  CloseHandle(out);
  return text;
}

struct TRun {
  DWORD Exit = 0;
  std::string Piped;  // what came through the pipe given for standard output
};

// Starts the probe with its arguments; pipeOut gives it a pipe for standard output, detached
// starts it without the console (as a double-click does).
TRun RunProbe(const std::string& args, bool pipeOut, bool detached) {
  TRun run;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (pipeOut && !CreatePipe(&readEnd, &writeEnd, &sa, 0)) return run;
  if (readEnd != nullptr) SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;  // none but the pipe: as a console start gives them
  si.hStdOutput = writeEnd;
  std::wstring cmd = L"\"" + ProbePath() + L"\" " + std::filesystem::path(args).wstring();
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, pipeOut,
                      detached ? DETACHED_PROCESS : 0, nullptr, nullptr, &si, &pi)) {
    ADD_FAILURE() << "the probe did not start: " << GetLastError();
    return run;
  }
  if (writeEnd != nullptr) CloseHandle(writeEnd);
  if (readEnd != nullptr) {
    char buf[256];
    DWORD n = 0;
    while (ReadFile(readEnd, buf, sizeof buf, &n, nullptr) && n > 0) run.Piped.append(buf, n);
    CloseHandle(readEnd);
  }
  WaitForSingleObject(pi.hProcess, 30000);
  GetExitCodeProcess(pi.hProcess, &run.Exit);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return run;
}

TEST(Win32ParentConsole, TheStreamsWithoutAHandleGoToTheStartingConsole) {
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  struct TCase {
    const char* Marker;
    bool PipeOut, Detached;
    DWORD Exit;
    bool OutOnConsole, ErrOnConsole, OutPiped;
  };
  const TCase cases[] = {
      // Started from a console: both streams there.
      {"alpha", false, false, 3, true, true, false},
      // Standard output redirected into a pipe: it stays there, standard error on the console.
      {"bravo", true, false, 3, false, true, true},
  };
  for (const TCase& c : cases) {
    const TRun run = RunProbe(std::string("console ") + c.Marker, c.PipeOut, c.Detached);
    const std::string console = ConsoleText();
    const std::string marker = c.Marker;
    EXPECT_EQ(run.Exit, c.Exit) << marker;
    EXPECT_EQ(console.find(marker + "-out") != std::string::npos, c.OutOnConsole) << marker;
    EXPECT_EQ(console.find(marker + "-err") != std::string::npos, c.ErrOnConsole) << marker;
    EXPECT_EQ(run.Piped.find(marker + "-out") != std::string::npos, c.OutPiped)
        << marker << ": " << run.Piped;
  }
  // A double-click: the starting process has no console, nothing is attached.
  FreeConsole();
  EXPECT_EQ(RunProbe("console charlie", false, true).Exit, 4u);
}

TEST(Win32GuiProgram, WithoutAnyStandardHandleStandardErrorStillReachesTheLog) {
  const std::filesystem::path log = std::filesystem::temp_directory_path() /
                                    ("quovix-gui-log-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::remove(log);
  const TRun run = RunProbe("log \"" + log.string() + "\"", false, true);
  EXPECT_EQ(run.Exit, 0u);
  std::ifstream in(log, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Z quovix: a line from a program without a console\n"),
            std::string::npos)
      << text.str();
  in.close();
  std::filesystem::remove(log);
}

}  // namespace
