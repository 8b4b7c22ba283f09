// The common application-data folder of Windows (FOLDERID_ProgramData, usually C:\ProgramData),
// where the program keeps its store by default; empty when Windows does not name one.
#pragma once
#include <string>

std::string Win32CommonAppDataFolder();
