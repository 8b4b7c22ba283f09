// The Windows form of writing a whole file safely: CREATE_NEW (exclusive, never an existing
// file or link) under a random name beside the target, written, flushed, then moved over the
// target with MoveFileExW (replacing it, returning once the move is on the disk).
#define _CRT_RAND_S  // rand_s, from the system's random number generator
#include <stdlib.h>
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "rt/RTFile.h"
#include "rt/win32/Win32Text.h"

namespace {

constexpr int kTempNameTries = 16;
// A long name is cut in the temporary name, which must stay within the 255 characters of a name.
constexpr size_t kMaxTempBaseChars = 200;
// The most bytes one WriteFile call takes here.
constexpr size_t kWriteChunk = size_t{1} << 30;

bool Failed(const std::string& path, DWORD code, std::string& error) {
  error = "无法写入“" + path + "”：" + Win32ErrorText(code);
  return false;
}

std::wstring RandomSuffix() {
  unsigned int a = 0, b = 0;
  if (rand_s(&a) != 0 || rand_s(&b) != 0) {
    a = GetCurrentProcessId();
    b = static_cast<unsigned int>(GetTickCount64());
  }
  wchar_t buf[32];
  std::swprintf(buf, 32, L".%08x%08x.tmp", a, b);
  return buf;
}

}  // namespace

bool RTWriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error) {
  const std::wstring target = Win32Wide(path);
  const size_t cut = target.find_last_of(L"\\/");
  const std::wstring folder = cut == std::wstring::npos ? L"" : target.substr(0, cut + 1);
  const std::wstring base = cut == std::wstring::npos ? target : target.substr(cut + 1);
  if (base.empty() || base == L"." || base == L"..") return Failed(path, ERROR_INVALID_NAME, error);
  std::wstring temp;
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD err = ERROR_FILE_EXISTS;
  for (int i = 0; i < kTempNameTries && h == INVALID_HANDLE_VALUE && err == ERROR_FILE_EXISTS;
       ++i) {
    temp = folder + L"." + base.substr(0, kMaxTempBaseChars) + RandomSuffix();
    h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      err = GetLastError();
      if (err == ERROR_ALREADY_EXISTS) err = ERROR_FILE_EXISTS;
    }
  }
  if (h == INVALID_HANDLE_VALUE) return Failed(path, err, error);

  err = 0;
  for (size_t done = 0; err == 0 && done < bytes.size();) {
    const DWORD want = static_cast<DWORD>((std::min)(bytes.size() - done, kWriteChunk));
    DWORD wrote = 0;
    if (!WriteFile(h, bytes.data() + done, want, &wrote, nullptr)) {
      err = GetLastError();
    } else if (wrote == 0) {
      err = ERROR_WRITE_FAULT;
    }
    done += wrote;
  }
  if (err == 0 && !FlushFileBuffers(h)) err = GetLastError();
  if (!CloseHandle(h) && err == 0) err = GetLastError();
  if (err == 0 && !MoveFileExW(temp.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    err = GetLastError();
  if (err != 0) {
    DeleteFileW(temp.c_str());
    return Failed(path, err, error);
  }
  return true;
}
