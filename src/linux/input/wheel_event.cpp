#include "linux/input/wheel_event.h"

#include "core/input/wheel_trigger.h"
#include "core/volume/volume_control.h"

void ApplyWheelDelta(uint16_t delta, const ComboKeys& held)
{
    switch (DecideWheelStepHeld(ReadWheelOptions(), held, delta)) {
    case WheelStep::Up:
        StepVolume(true);
        break;
    case WheelStep::Down:
        StepVolume(false);
        break;
    case WheelStep::None:
        break;
    }
}
