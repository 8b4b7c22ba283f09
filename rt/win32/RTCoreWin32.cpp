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
