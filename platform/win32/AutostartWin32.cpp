// Start at login on Windows: the value "Quovix" under the user's Run key, read back from the
// registry every time.
#include <windows.h>

#include <string>

#include "platform/Autostart.h"
#include "rt/win32/Win32Text.h"

namespace {
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Quovix";

// A path as Windows writes it: backslashes.
std::string NativePath(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}
}  // namespace

std::string AutostartEntryPath() {
  return "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Quovix";
}

std::string AutostartManualHint() {
  return "如果设置自启动失败或被安全软件阻止,可以手工把当前程序的快捷方式拷贝\n"
         "【C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp\\】";
}

// The value under the program's own name is the program's entry.
TAutostartState AutostartState(const std::string&) {
  return RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr, nullptr,
                      nullptr) == ERROR_SUCCESS
             ? TAutostartState::On
             : TAutostartState::Off;
}

bool AutostartEnabled(const std::string& program) {
  return AutostartState(program) == TAutostartState::On;
}

std::string AutostartEntryText(const std::string& program) {
  return "\"" + NativePath(program) + "\"";
}

bool SetAutostartEnabled(bool enabled, const std::string& program, std::string& error) {
  HKEY key = nullptr;
  LSTATUS rc = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                               &key, nullptr);
  if (rc != ERROR_SUCCESS) {
    error = AutostartEntryPath() + ": " + Win32ErrorText(static_cast<DWORD>(rc));
    return false;
  }
  if (enabled) {
    const std::wstring text = Win32Wide(AutostartEntryText(program));
    rc = RegSetValueExW(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  } else {
    rc = RegDeleteValueW(key, kValueName);
    if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_SUCCESS;
  }
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) {
    error = AutostartEntryPath() + ": " + Win32ErrorText(static_cast<DWORD>(rc));
    return false;
  }
  return true;
}
