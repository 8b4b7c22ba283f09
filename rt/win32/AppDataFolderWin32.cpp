#include <windows.h>
// (needs <windows.h> first)
#include <shlobj.h>
// (needs <windows.h> first)
#include <aclapi.h>

#include <vector>

#include "rt/Settings.h"
#include "rt/win32/AppDataFolder.h"
#include "rt/win32/Win32Text.h"

namespace {
std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string r;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) r = Win32Utf8(path);
  CoTaskMemFree(path);
  return r;
}
}  // namespace

std::string Win32UserAppDataFolder() {
  return KnownFolder(FOLDERID_RoamingAppData);
}

std::string Win32CommonAppDataFolder() {
  return KnownFolder(FOLDERID_ProgramData);
}

bool FileOwnedByCurrentUser(const std::string& path) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetNamedSecurityInfoW(Win32Wide(path).c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                            &owner, nullptr, nullptr, nullptr, &sd) != ERROR_SUCCESS)
    return false;
  bool same = false;
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buf(size);
    if (size > 0 && GetTokenInformation(token, TokenUser, buf.data(), size, &size))
      same = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid) != FALSE;
    CloseHandle(token);
  }
  LocalFree(sd);
  return same;
}
