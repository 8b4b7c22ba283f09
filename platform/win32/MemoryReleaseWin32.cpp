#include <windows.h>

#include "platform/MemoryRelease.h"

void ReleaseFreedMemory() {
  // Coalesces the free blocks of the heap and lets the pages the program no longer touches go.
  HeapCompact(GetProcessHeap(), 0);
  SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}
