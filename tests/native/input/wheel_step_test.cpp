#include "core/input/wheel_step.h"

#include <gtest/gtest.h>

namespace {

struct WheelCase {
    uint16_t delta;
    WheelStep step;
};

// The high word of mouseData as it arrives; 65416 is one notch towards the user.
TEST(WheelStep, SignedDeltaGivesOneStepEitherWay)
{
    const WheelCase cases[] = {
        {0, WheelStep::None},     {1, WheelStep::Up},       {120, WheelStep::Up},
        {2399, WheelStep::Up},    {2400, WheelStep::Up},    {2401, WheelStep::Up},
        {2520, WheelStep::Up},    {32767, WheelStep::Up},   {32768, WheelStep::Down},
        {65416, WheelStep::Down}, {65535, WheelStep::Down},
    };
    for (const WheelCase& c : cases)
        EXPECT_EQ(ClassifyWheelDelta(c.delta), c.step) << c.delta;
}

} // namespace
