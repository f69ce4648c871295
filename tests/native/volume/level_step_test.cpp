#include "core/volume/level_step.h"

#include <gtest/gtest.h>

namespace {

// An application's level by the output's rule: within 0..100 a step stays
// there; above 100 a step down starts from the real level and a step up
// leaves it, never lowering it to 100.
TEST(LevelStep, StepsByTheOutputsRule)
{
    struct Case {
        double current;
        bool up;
        double next;
    };
    const Case cases[] = {
        {40, true, 45}, {40, false, 35}, {98, true, 100}, {3, false, 0}, {100, true, 100},
        {150, true, 150}, {150, false, 145}, {102, false, 97},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(StepLevelPercent(c.current, 5, c.up), c.next) << c.current << (c.up ? " up" : " down");
}

} // namespace
