#include "platform/linux/X11Display.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<int> g_trappedErrors{0};

int RecordError(Display*, XErrorEvent*) {
  ++g_trappedErrors;
  return 0;
}
}  // namespace

Display* X11SharedDisplay() {
  static Display* display = [] {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return static_cast<Display*>(nullptr);
    return XOpenDisplay(nullptr);
  }();
  return display;
}

TX11ErrorTrap::TX11ErrorTrap(Display* display) : FDisplay(display) {
  XSync(FDisplay, False);
  g_trappedErrors = 0;
  FOldHandler = XSetErrorHandler(RecordError);
}

TX11ErrorTrap::~TX11ErrorTrap() {
  XSync(FDisplay, False);
  XSetErrorHandler(FOldHandler);
}

bool TX11ErrorTrap::Failed() {
  XSync(FDisplay, False);
  return g_trappedErrors.load() != 0;
}
