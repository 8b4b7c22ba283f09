#include <windows.h>
// (needs <windows.h> first)
#include <shlobj.h>

#include "rt/win32/AppDataFolder.h"
#include "rt/win32/Win32Text.h"

std::string Win32CommonAppDataFolder() {
  PWSTR path = nullptr;
  std::string r;
  if (SHGetKnownFolderPath(FOLDERID_ProgramData, KF_FLAG_DEFAULT, nullptr, &path) == S_OK)
    r = Win32Utf8(path);
  CoTaskMemFree(path);
  return r;
}
