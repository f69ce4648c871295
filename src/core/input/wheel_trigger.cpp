/*
 * Decides whether and which way one wheel event steps the volume, from six options and the state
 * of Ctrl, Alt and Shift. ReadWheelOptions takes a snapshot of the options. The Held variants use
 * keys the caller has already read; DecideWheelStepWith reads them first, and DecideWheelStep also
 * reads the options now. Every path that steps ends in ClassifyWheelDelta.
 */
#include "core/input/wheel_trigger.h"

#include "core/input/hotkey_combo.h"
#include "core/input/key_state.h"
#include "core/input/virtual_keys.h"
#include "core/settings/option_names.h"
#include "core/settings/options.h"

WheelOptions ReadWheelOptions()
{
    WheelOptions options;
    options.trigger = ReadOptionBOOL(opt::kTriggerMouseWheel, 1) != 0;
    options.control = ReadOptionBOOL(opt::kHotkeyControl, 1) != 0;
    options.alt = ReadOptionBOOL(opt::kHotkeyAlt, 1) != 0;
    options.shift = ReadOptionBOOL(opt::kHotkeyShift, 0) != 0;
    options.appWheel = ReadOptionBOOL(opt::kAppWheel, 1) != 0;
    options.overIcon = ReadOptionBOOL(opt::kWheelOverIcon, 1) != 0;
    return options;
}

WheelStep DecideWheelStepWith(const WheelOptions& options, uint16_t delta)
{
    if (!options.trigger)
        return WheelStep::None;
    // All three keys first, so an event costs the same whether it qualifies
    // or not; then the one combination rule over what was read.
    ComboKeys held;
    held.control = IsKeyDownNow(vk::kControl);
    held.alt = IsKeyDownNow(vk::kMenu);
    held.shift = IsKeyDownNow(vk::kShift);
    return DecideWheelStepHeld(options, held, delta);
}

WheelStep DecideWheelStepHeld(const WheelOptions& options, const ComboKeys& held, uint16_t delta)
{
    // Checked again so that a caller passing keys it has already read gets the same answer as
    // through DecideWheelStepWith.
    if (!options.trigger)
        return WheelStep::None;
    ComboKeys wanted;
    wanted.control = options.control;
    wanted.alt = options.alt;
    wanted.shift = options.shift;
    if (!ComboMatches(wanted, held))
        return WheelStep::None;
    return ClassifyWheelDelta(delta);
}

WheelStep DecideAppWheelStepHeld(const WheelOptions& options, const ComboKeys& held, uint16_t delta)
{
    // With Shift in the base combination, both gestures would ask for the same keys, so the
    // application gesture is refused. For example, Ctrl+Alt wanted becomes Ctrl+Alt+Shift here.
    if (!options.trigger || !options.appWheel || options.shift)
        return WheelStep::None;
    ComboKeys wanted;
    wanted.control = options.control;
    wanted.alt = options.alt;
    wanted.shift = true;
    if (!ComboMatches(wanted, held))
        return WheelStep::None;
    return ClassifyWheelDelta(delta);
}

WheelStep DecideIconWheelStep(const WheelOptions& options, uint16_t delta)
{
    // Neither the trigger option nor any combination is consulted; only overIcon gates the step.
    return options.overIcon ? ClassifyWheelDelta(delta) : WheelStep::None;
}

WheelStep DecideWheelStep(uint16_t delta)
{
    return DecideWheelStepWith(ReadWheelOptions(), delta);
}
