// One libFuzzer program: QUOVIX_FUZZ_ENTRY names the entry function it drives.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return QUOVIX_FUZZ_ENTRY(data, size);
}
