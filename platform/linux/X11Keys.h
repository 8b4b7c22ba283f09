// The X11 form of the keys the configuration stores as Windows virtual-key codes.
#pragma once
#include <cstdint>

// The X keysym of a Windows virtual-key code (F1..F12, letters, digits), 0 when unknown.
unsigned long KeySymForVirtualKey(uint32_t vk);
