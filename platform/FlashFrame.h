// Flashing a window without waiting: the screen service's outline shown and erased twice by
// timers of the running event loop, so that the user-interface thread never sleeps for it.
#pragma once
#include "rt/RTCore.h"

// Flashes window h twice, as TRTCore::FlashWindow does, and returns at once. Nothing
// without an application object or a screen service, or for a null handle.
void FlashWindowFrame(TWindowHandle h);
