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

// A middle click with `held` as it was: with the wheel's combination it turns
// the output's mute switch over. The click passes on either way.
void ApplyMiddleClick(const ComboKeys& held);

// Whether the wheel's combination is held now, as the key events left it:
// the desktop-wide wheel and middle click then act already, and the tray
// icon's own gestures must not act a second time.
bool WheelCombinationHeld();

// Who takes the gesture for the application under the pointer (the
// combination plus Shift): called on the wheel source's thread with the
// direction; it must only hand the step on, never wait. Set by the program
// before its wheel source starts, null to drop the gesture.
using AppStepHandler = void (*)(bool up);
void SetAppStepHandler(AppStepHandler handler);
