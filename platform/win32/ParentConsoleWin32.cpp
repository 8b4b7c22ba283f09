#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/ParentConsole.h"
#include "rt/win32/StdStream.h"

namespace {

bool HasHandle(DWORD which) {
  HANDLE h = GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
  SetLastError(NO_ERROR);
  return GetFileType(h) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

// Puts the console behind a standard descriptor, its stream and the process's standard
// handle (for whatever writes to the handle).
void Reopen(int fd, FILE* stream, DWORD which) {
  HANDLE h = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  const int opened = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_TEXT);
  if (opened < 0) {
    CloseHandle(h);
    return;
  }
  std::fflush(stream);
  if (opened != fd) {
    _dup2(opened, fd);
    _close(opened);
  }
  TieStreamToDescriptor(stream, fd);
  SetStdHandle(which, reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

}  // namespace

TParentConsole::TParentConsole() {
  // Standard input stays as it is: the console's shell reads it, it does not wait for a
  // program of the window's kind.
  const bool out = HasHandle(STD_OUTPUT_HANDLE);
  const bool err = HasHandle(STD_ERROR_HANDLE);
  if (out && err) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
    // "Access denied": the process has a console already (given at its creation), the
    // streams go there. Wine hands a program of the window's kind its parent's console in a
    // form that cannot be used ("invalid handle"): let go of it and attach once more.
    if (GetLastError() != ERROR_ACCESS_DENIED) {
      FreeConsole();
      if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    }
  }
  FAttached = true;
  if (!out) Reopen(1, stdout, STD_OUTPUT_HANDLE);
  if (!err) Reopen(2, stderr, STD_ERROR_HANDLE);
  const UINT former = GetConsoleOutputCP();
  if (former != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) FFormerCodePage = former;
}

TParentConsole::~TParentConsole() {
  std::fflush(nullptr);
  if (FFormerCodePage != 0) SetConsoleOutputCP(FFormerCodePage);
}
