// The JSON content-type registrations on Windows: two keys under HKEY_CLASSES_ROOT, each with
// a value "CLSID"; the repair imports RegJson.reg (beside the executable) with regedit.
#include <windows.h>
// (needs <windows.h> first)
#include <shellapi.h>

#include "quotes/ContentTypeRegistry.h"
#include "rt/RTCore.h"
#include "rt/win32/Win32Text.h"

namespace {

bool HasClsid(const wchar_t* key) {
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExW(h, L"CLSID", nullptr, &type, nullptr, &size);
  RegCloseKey(h);
  return rc == ERROR_SUCCESS && type == REG_SZ && size > sizeof(wchar_t);
}

}  // namespace

bool TWin32ContentTypeRegistry::HasJsonContentTypes() {
  return HasClsid(L"MIME\\Database\\Content Type\\application/json") &&
         HasClsid(L"MIME\\Database\\Content Type\\text/json");
}

bool TWin32ContentTypeRegistry::StartRepair() {
  const std::wstring args = L"/s \"" + Win32Wide(RepairScriptPath()) + L"\"";
  HINSTANCE rc = ShellExecuteW(nullptr, L"open", L"regedit.exe", args.c_str(), nullptr, SW_HIDE);
  return reinterpret_cast<INT_PTR>(rc) > 32;
}

std::string TWin32ContentTypeRegistry::RepairScriptPath() const {
  return TRTCore::GetLocalPath() + "RegJson.reg";
}
