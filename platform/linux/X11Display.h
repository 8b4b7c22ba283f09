// The program's own connection to the X server, for the services that talk to X directly
// (hotkeys, window states, the flash frame). Qt keeps its own connection.
#pragma once
#include <X11/Xlib.h>

// The shared connection, opened on first use; nullptr without an X display.
Display* X11SharedDisplay();

// Runs X requests with an error handler that records errors instead of ending the program.
// Used around requests that may fail for reasons outside the program (a key grabbed by
// another client, a window that vanished).
class TX11ErrorTrap {
 public:
  explicit TX11ErrorTrap(Display* display);
  ~TX11ErrorTrap();
  TX11ErrorTrap(const TX11ErrorTrap&) = delete;
  TX11ErrorTrap& operator=(const TX11ErrorTrap&) = delete;
  // Flushes the requests so far and tells whether any of them failed.
  bool Failed();

 private:
  Display* FDisplay;
  int (*FOldHandler)(Display*, XErrorEvent*);
};
