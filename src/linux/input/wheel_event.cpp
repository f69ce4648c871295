#include "linux/input/wheel_event.h"

#include "core/input/wheel_trigger.h"
#include "core/volume/volume_control.h"
#include "linux/input/key_events.h"
#include "linux/input/tracked_keys.h"
#include "linux/volume/pulse_mixer.h"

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

void ApplyMiddleClick(const ComboKeys& held)
{
    // The wheel's rule decides: the same combination, the same switch.
    if (DecideWheelStepHeld(ReadWheelOptions(), held, static_cast<uint16_t>(kWheelNotch)) != WheelStep::None)
        ToggleDefaultSinkMute();
}

bool WheelCombinationHeld()
{
    const uint32_t bits = KeysDown();
    ComboKeys held;
    held.control = (bits & TrackedBit(TrackedKey::Control)) != 0;
    held.alt = (bits & TrackedBit(TrackedKey::Alt)) != 0;
    held.shift = (bits & TrackedBit(TrackedKey::Shift)) != 0;
    return DecideWheelStepHeld(ReadWheelOptions(), held, static_cast<uint16_t>(kWheelNotch)) != WheelStep::None;
}
