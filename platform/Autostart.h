// Start at login: the desktop's autostart entry of the program (XDG Autostart), the one
// place the setting lives; its state is read back from the file every time.
#pragma once
#include <string>

// $XDG_CONFIG_HOME/autostart/quovix.desktop, with ~/.config when XDG_CONFIG_HOME is unset
// or not an absolute path; empty when no home folder is known.
std::string AutostartEntryPath();
// The help text beside the start setting: where the user can put the program's start by hand
// when the setting fails or security software blocks it (the desktop's autostart folder; on
// Windows the all-users StartUp folder).
std::string AutostartManualHint();
enum class TAutostartState {
  Off,      // no entry, or ours switched off inside
  On,       // our entry, switched on
  Foreign,  // the file at the entry's path starts another program (or is a symbolic link)
};
// The entry's state for program: ours when its Exec starts program or a file named quovix;
// off inside with Hidden=true or X-GNOME-Autostart-enabled=false, as the desktops' own
// settings write it.
TAutostartState AutostartState(const std::string& program);
// Whether our entry exists and is switched on.
bool AutostartEnabled(const std::string& program);
// Writes the entry starting program (an absolute path), or removes it; never through a
// symbolic link, and never over or instead of another program's entry. False with the reason
// in error when the file cannot be written or removed, or is another program's.
bool SetAutostartEnabled(bool enabled, const std::string& program, std::string& error);
// The entry's text for program: the Exec value quoted by the desktop-entry rules.
std::string AutostartEntryText(const std::string& program);
