#include <malloc.h>

#include "platform/MemoryRelease.h"

void ReleaseFreedMemory() {
  // glibc keeps freed blocks for reuse; this returns the free pages of every arena.
  malloc_trim(0);
}
