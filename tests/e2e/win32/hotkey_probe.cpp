// Whether a global key is taken: tries RegisterHotKey for it, without modifiers.
// usage: hotkey_probe.exe VK   (decimal or 0x.. virtual-key code)
// Exit status: 0 the key is held by another program, 1 it is free, 2 another error.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const UINT vk = argc > 1 ? static_cast<UINT>(std::strtoul(argv[1], nullptr, 0)) : VK_F2;
  if (RegisterHotKey(nullptr, 1, 0, vk)) {
    UnregisterHotKey(nullptr, 1);
    return 1;
  }
  const DWORD e = GetLastError();
  if (e == ERROR_HOTKEY_ALREADY_REGISTERED) return 0;
  std::fprintf(stderr, "RegisterHotKey: error %lu\n", e);
  return 2;
}
