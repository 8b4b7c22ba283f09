// Finds the top-level window of a running program by its class and title.
#pragma once
#include <string>

#include "rt/RTCore.h"

// The visible top-level window whose class is className and whose title is title, or 0.
TWindowHandle FindTopLevelWindow(const std::string& className, const std::string& title);
