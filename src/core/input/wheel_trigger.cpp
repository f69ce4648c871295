#include "core/input/wheel_trigger.h"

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

WheelStep DecideWheelStepWith(const WheelOptions& options, uint16_t delta)
{
    if (!options.trigger)
        return WheelStep::None;
    const bool control = IsKeyDownNow(vk::kControl);
    const bool alt = IsKeyDownNow(vk::kMenu);
    const bool shift = IsKeyDownNow(vk::kShift);
    if (control != options.control || alt != options.alt || shift != options.shift)
        return WheelStep::None;
    return ClassifyWheelDelta(delta);
}

WheelStep DecideWheelStep(uint16_t delta)
{
    return DecideWheelStepWith(ReadWheelOptions(), delta);
}
