// Which way one wheel event steps the volume.
#pragma once

#include <cstdint>

enum class WheelStep { None, Up, Down };

// The 16-bit wheel delta (high word of mouseData) read as the signed value it
// is: away from the user steps up, towards the user down, 0 not at all. One
// step per event, whatever its size.
WheelStep ClassifyWheelDelta(uint16_t delta);
