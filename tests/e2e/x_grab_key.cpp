// Another X client that holds a key: grabs a key with modifiers on the root window (with
// every lock-key variant, as a desktop program would) and keeps it until it is ended. Prints
// "grabbed" once the server has accepted the grab. For the end-to-end tests.
//
//   x_grab_key MODIFIERS KEYSYM      e.g. x_grab_key ctrl+alt w
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool g_failed = false;
int RecordError(Display*, XErrorEvent*) {
  g_failed = true;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: x_grab_key ctrl+alt KEYSYM\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_grab_key: no display\n");
    return 1;
  }
  unsigned int mods = 0;
  const std::string m = argv[1];
  if (m.find("ctrl") != std::string::npos) mods |= ControlMask;
  if (m.find("alt") != std::string::npos) mods |= Mod1Mask;
  if (m.find("shift") != std::string::npos) mods |= ShiftMask;
  if (m.find("super") != std::string::npos) mods |= Mod4Mask;
  const KeySym sym = XStringToKeysym(argv[2]);
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
  if (code == 0) {
    std::fprintf(stderr, "x_grab_key: unknown key %s\n", argv[2]);
    return 1;
  }
  XSetErrorHandler(RecordError);
  const unsigned int locks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
  for (unsigned int lock : locks)
    XGrabKey(display, code, mods | lock, DefaultRootWindow(display), False, GrabModeAsync,
             GrabModeAsync);
  XSync(display, False);
  if (g_failed) {
    std::fprintf(stderr, "x_grab_key: the key is held already\n");
    return 1;
  }
  std::printf("grabbed\n");
  std::fflush(stdout);
  for (;;) {
    XEvent ev;
    XNextEvent(display, &ev);  // keeps the connection, and so the grab, alive
  }
}
