/*
 * Turns a raw wheel delta into one step direction by reading its 16 bits as signed.
 */
#include "core/input/wheel_step.h"

WheelStep ClassifyWheelDelta(uint16_t delta)
{
    const int16_t signedDelta = static_cast<int16_t>(delta);
    if (signedDelta > 0)
        return WheelStep::Up;
    if (signedDelta < 0)
        return WheelStep::Down;
    return WheelStep::None;
}
