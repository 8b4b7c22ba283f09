// The Windows forms of the runtime calls that depend on the operating system.
#include <windows.h>

#include <string>

#include "rt/RTCore.h"
#include "rt/win32/Win32Text.h"

std::string TRTCore::GetLocalPath() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return ".\\";
    if (n < buf.size()) {
      buf.resize(n);
      break;
    }
    buf.resize(buf.size() * 2);
  }
  std::string exe = Win32Utf8(buf);
  return exe.substr(0, exe.find_last_of("\\/") + 1);
}

// Runs the command through cmd.exe without a console window and without waiting for it.
// Returns 42 when it started, else a Windows error code of at most 32 (as ShellExecute does).
int32_t TRTCore::RunCMD(const std::string& Command) {
  std::wstring line = L"cmd.exe /d /s /c \"" + Win32Wide(Command) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &si, &pi)) {
    DWORD err = GetLastError();  // handed to the caller, as the POSIX form does
    return err > 0 && err <= 32 ? static_cast<int32_t>(err) : 0;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 42;
}
