// Hands memory the program has freed back to the operating system, for the moments after a
// large part of the user interface has been destroyed (a closed dialog).
#pragma once

void ReleaseFreedMemory();
