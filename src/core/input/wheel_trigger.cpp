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
    return options;
}

WheelStep DecideWheelStepHeld(const WheelOptions& options, const HeldModifiers& held, uint16_t delta)
{
    if (!options.trigger)
        return WheelStep::None;
    const auto pick = [](ComboKey key, bool control, bool alt, bool shift) {
        return key == ComboKey::Control ? control : key == ComboKey::Alt ? alt : shift;
    };
    const auto wanted = [&](ComboKey key) { return pick(key, options.control, options.alt, options.shift); };
    const auto down = [&](ComboKey key) { return pick(key, held.control, held.alt, held.shift); };
    if (!ComboHolds(wanted, down))
        return WheelStep::None;
    return ClassifyWheelDelta(delta);
}

WheelStep DecideWheelStepWith(const WheelOptions& options, uint16_t delta)
{
    if (!options.trigger)
        return WheelStep::None;
    // All three keys first, then the one combination rule over what was read.
    HeldModifiers held;
    held.control = IsKeyDownNow(vk::kControl);
    held.alt = IsKeyDownNow(vk::kMenu);
    held.shift = IsKeyDownNow(vk::kShift);
    return DecideWheelStepHeld(options, held, delta);
}

WheelStep DecideWheelStep(uint16_t delta)
{
    return DecideWheelStepWith(ReadWheelOptions(), delta);
}
