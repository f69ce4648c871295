#include "core/input/wheel_trigger.h"

#include "core/input/hotkey_combo.h"
#include "core/settings/option_names.h"
#include "core/settings/options.h"

WheelStep DecideWheelStep(uint16_t delta)
{
    if (!ReadOptionBOOL(opt::kTriggerMouseWheel, 1) || !IsHotkeyComboDown(1, 1, 0))
        return WheelStep::None;
    return ClassifyWheelDelta(delta);
}
