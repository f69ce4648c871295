/*
 * Turns one wheel event or middle click into an action, judged with Ctrl, Alt and Shift as they
 * were at the event. The volume rule is tried first, and only when it declines may the application
 * rule hand a step to the registered handler. g_appStep is atomic because the program sets it
 * while a source thread reads it.
 */
#include "linux/input/wheel_event.h"

#include <atomic>

#include "core/input/wheel_trigger.h"
#include "core/volume/volume_control.h"
#include "linux/input/key_events.h"
#include "linux/input/tracked_keys.h"
#include "linux/volume/pulse_mixer.h"

namespace {

std::atomic<AppStepHandler> g_appStep{nullptr};

void HandAppStepOn(const WheelOptions& options, const ComboKeys& held, uint16_t delta)
{
    const WheelStep step = DecideAppWheelStepHeld(options, held, delta);
    const AppStepHandler handler = g_appStep.load();
    if (step != WheelStep::None && handler)
        handler(step == WheelStep::Up);
}

} // namespace

void SetAppStepHandler(AppStepHandler handler)
{
    g_appStep.store(handler);
}

void ApplyWheelDelta(uint16_t delta, const ComboKeys& held)
{
    const WheelOptions options = ReadWheelOptions();
    // Only a None from the volume rule reaches the application gesture, so one event never does
    // both.
    switch (DecideWheelStepHeld(options, held, delta)) {
    case WheelStep::Up:
        StepVolume(true);
        break;
    case WheelStep::Down:
        StepVolume(false);
        break;
    case WheelStep::None:
        HandAppStepOn(options, held, delta);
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
