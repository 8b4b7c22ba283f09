// Which Qt platform the window runs on. Under a Wayland session a client gets no stay-on-top,
// no own position, no opacity and no global keys, while an X server reached through XWayland
// gives all of them: there the program runs on xcb unless the user chose a platform.
#pragma once
#include <functional>
#include <string>

// The platform to ask Qt for, or "" to leave Qt's own choice. env reads one environment
// variable (nullptr when unset).
std::string ChooseQtPlatform(const std::function<const char*(const char*)>& env);
// Sets QT_QPA_PLATFORM for the choice above; returns what was set ("" for nothing).
std::string ApplyQtPlatformChoice();

// What the program cannot do as a native Wayland client, told once to the user.
const char* NativeWaylandNotice();
