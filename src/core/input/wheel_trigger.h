// The wheel trigger's rule for one wheel event, as every wheel source applies it.
#pragma once

#include <cstdint>

#include "core/input/hotkey_combo.h"
#include "core/input/wheel_step.h"

// The options that decide a wheel event, with the wheel's defaults.
struct WheelOptions {
    bool trigger = true; // "TriggerMouseWheel"
    bool control = true; // "HotkeyControl"
    bool alt = true;     // "HotkeyAlt"
    bool shift = false;  // "HotkeyShift"
    bool appWheel = true; // "AppWheel"
    bool overIcon = true; // "WheelOverIcon"
};

// Reads the options from the store now.
WheelOptions ReadWheelOptions();

// Which way one wheel event with this 16-bit delta steps the volume, given the
// options: none unless the trigger is on and each of Ctrl, Alt and Shift is
// physically down exactly when its option is set. All three keys are read, so
// an event costs the same whether it qualifies or not.
WheelStep DecideWheelStepWith(const WheelOptions& options, uint16_t delta);

// The same with Ctrl, Alt and Shift as they were at the event, for a source
// that follows the key events in order with the wheel's.
WheelStep DecideWheelStepHeld(const WheelOptions& options, const ComboKeys& held, uint16_t delta);

// The gesture for the application under the pointer: the combination plus
// Shift. Off when the combination holds Shift already (nothing could tell
// the two apart) or "AppWheel" is off.
WheelStep DecideAppWheelStepHeld(const WheelOptions& options, const ComboKeys& held, uint16_t delta);

// One notch over Sonaro's own icon: a step without any combination while
// "WheelOverIcon" is on, whatever keys are held, so a notch there with the
// combination held steps once, not twice.
WheelStep DecideIconWheelStep(const WheelOptions& options, uint16_t delta);

// The same with the options read from the store at this moment.
WheelStep DecideWheelStep(uint16_t delta);
