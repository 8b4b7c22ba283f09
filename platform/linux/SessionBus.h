// The user's session bus, asked only where one is set up: QtDBus (through libdbus) starts a bus
// of its own for the display ("autolaunch", a dbus-launch and dbus-daemon pair that outlive the
// program) when it finds none, so the program, and Qt's own users of the bus (its theme and
// accessibility bridge), never look for one that is not there.
#pragma once

// Whether a session bus is set up: DBUS_SESSION_BUS_ADDRESS is given, or the user's bus socket
// sits in $XDG_RUNTIME_DIR/bus.
bool SessionBusConfigured();

// Without a session bus, points DBUS_SESSION_BUS_ADDRESS at an address that fails at once
// ("disabled:", a transport libdbus does not know), so no part of the process autolaunches
// one. Called before the application object exists. Returns whether a bus is set up.
bool KeepToConfiguredSessionBus();
