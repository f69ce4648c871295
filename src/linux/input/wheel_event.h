// What both wheel sources do with one wheel event: the same rule as the
// Windows hook, on the source's own thread.
#pragma once

#include <cstdint>

#include "core/input/hotkey_combo.h"

// Wheel deltas in the Windows unit: one notch away from the user.
inline constexpr int kWheelNotch = 120;

// `delta` is the event's signed delta in 120ths, as a 16-bit word; `held`
// is Ctrl, Alt and Shift as they were at the event.
void ApplyWheelDelta(uint16_t delta, const ComboKeys& held);
