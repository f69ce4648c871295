// What both wheel sources do with one wheel event: the same rule as the
// Windows hook, on the source's own thread.
#pragma once

#include <cstdint>

#include "core/input/wheel_trigger.h"

// Wheel deltas in the Windows unit: one notch away from the user.
inline constexpr int kWheelNotch = 120;

// `delta` is the event's signed delta in 120ths, as a 16-bit word. The
// modifiers are read now.
void ApplyWheelDelta(uint16_t delta);
// The same with the modifiers as they were held at the event.
void ApplyWheelDeltaHeld(uint16_t delta, const HeldModifiers& held);
