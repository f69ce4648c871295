#include "linux/input/wheel_event.h"

#include "core/input/wheel_trigger.h"
#include "core/volume/volume_control.h"

namespace {

void Step(WheelStep step)
{
    switch (step) {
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

} // namespace

void ApplyWheelDelta(uint16_t delta)
{
    Step(DecideWheelStep(delta));
}

void ApplyWheelDeltaHeld(uint16_t delta, const HeldModifiers& held)
{
    Step(DecideWheelStepHeld(ReadWheelOptions(), held, delta));
}
