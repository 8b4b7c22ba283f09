// Finds the running program's window on Windows: FindWindow by class and title; Qt names the
// window classes of its windows itself, so a window also counts when it carries the class
// as its "QuovixClass" property (set by the window service).
#include <windows.h>

#include "platform/WindowFinder.h"
#include "rt/win32/Win32Text.h"

namespace {

struct TSearch {
  std::wstring ClassName;
  std::wstring Title;
  HWND Found = nullptr;
};

BOOL CALLBACK Visit(HWND h, LPARAM p) {
  auto* s = reinterpret_cast<TSearch*>(p);
  if (!IsWindowVisible(h)) return TRUE;
  auto atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(GetPropW(h, L"QuovixClass")));
  if (atom == 0) return TRUE;
  wchar_t name[256];
  UINT n = GlobalGetAtomNameW(atom, name, 256);
  if (n == 0 || s->ClassName != std::wstring(name, n)) return TRUE;
  int len = GetWindowTextLengthW(h);
  std::wstring title(static_cast<size_t>(len) + 1, L'\0');
  title.resize(static_cast<size_t>(GetWindowTextW(h, title.data(), len + 1)));
  if (title != s->Title) return TRUE;
  s->Found = h;
  return FALSE;
}

}  // namespace

TWindowHandle FindTopLevelWindow(const std::string& className, const std::string& title) {
  TSearch s{Win32Wide(className), Win32Wide(title)};
  HWND h = FindWindowW(s.ClassName.c_str(), s.Title.c_str());
  if (h != nullptr && IsWindowVisible(h)) return reinterpret_cast<TWindowHandle>(h);
  EnumWindows(Visit, reinterpret_cast<LPARAM>(&s));
  return reinterpret_cast<TWindowHandle>(s.Found);
}
