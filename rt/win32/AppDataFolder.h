// The application-data folders of Windows; empty when Windows does not name one.
#pragma once
#include <string>

// The user's own (FOLDERID_RoamingAppData, %APPDATA%), where the program keeps its store.
std::string Win32UserAppDataFolder();
// The machine-wide one (FOLDERID_ProgramData, usually C:\ProgramData), readable by every user
// of the machine, where earlier builds kept the store.
std::string Win32CommonAppDataFolder();
