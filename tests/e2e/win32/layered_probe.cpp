// The opacity Windows applies to a top-level window, found by its title.
// usage: layered_probe.exe TITLE
// Prints "layered ALPHA" (0 to 255) for a layered window with a per-window alpha, "opaque"
// for one that is not layered; exit status 0, or 1 when no window has that title.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int n = MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, nullptr, 0);
  std::wstring title(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, title.data(), n);
  HWND h = FindWindowW(nullptr, title.c_str());
  if (h == nullptr) return 1;
  BYTE alpha = 255;
  DWORD flags = 0;
  const bool layered = (GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
  if (layered && GetLayeredWindowAttributes(h, nullptr, &alpha, &flags) && (flags & LWA_ALPHA))
    std::printf("layered %u\n", alpha);
  else
    std::printf(layered ? "layered 255\n" : "opaque\n");
  return 0;
}
