// Start at login: the desktop's autostart entry of the program (XDG Autostart), the one
// place the setting lives; its state is read back from the file every time.
#pragma once
#include <string>

// $XDG_CONFIG_HOME/autostart/quovix.desktop, with ~/.config when XDG_CONFIG_HOME is unset
// or not an absolute path; empty when no home folder is known.
std::string AutostartEntryPath();
// Whether the entry exists and is not switched off inside (Hidden=true, or
// X-GNOME-Autostart-enabled=false, as the desktops' own settings write it).
bool AutostartEnabled();
// Writes the entry starting program (an absolute path), or removes it. False with the
// reason in error when the file cannot be written or removed.
bool SetAutostartEnabled(bool enabled, const std::string& program, std::string& error);
// The entry's text for program: the Exec value quoted by the desktop-entry rules.
std::string AutostartEntryText(const std::string& program);
