#include "core/input/wheel_trigger.h"

#include <gtest/gtest.h>

#include "core/input/virtual_keys.h"
#include "fakes.h"

namespace {

constexpr uint16_t kAway = 120;
constexpr uint16_t kTowards = 65416; // -120

// The trigger option, the wheel's default combination (Ctrl+Alt) and the
// delta together decide; a delta of 0 never steps.
TEST(WheelTrigger, OptionCombinationAndDeltaDecide)
{
    struct Case {
        int trigger; // -1: not stored, the default (on) applies
        bool ctrlAlt;
        bool shiftToo;
        uint16_t delta;
        WheelStep step;
    };
    const Case cases[] = {
        {-1, true, false, kAway, WheelStep::Up},
        {-1, true, false, kTowards, WheelStep::Down},
        {-1, true, false, 0, WheelStep::None},
        {1, true, false, kAway, WheelStep::Up},
        {0, true, false, kAway, WheelStep::None},
        {-1, false, false, kAway, WheelStep::None},
        {-1, true, true, kAway, WheelStep::None},
    };
    for (const Case& c : cases) {
        fake::ResetAll();
        if (c.trigger >= 0)
            fake::SetOption(L"triggermousewheel", static_cast<uint32_t>(c.trigger));
        if (c.ctrlAlt)
            fake::TheKeys().down = {vk::kControl, vk::kMenu};
        if (c.shiftToo)
            fake::TheKeys().down.insert(vk::kShift);
        EXPECT_EQ(DecideWheelStep(c.delta), c.step)
            << "trigger " << c.trigger << " ctrl+alt " << c.ctrlAlt << " shift " << c.shiftToo << " delta " << c.delta;
    }
}


// The application gesture: the combination plus Shift, and never where the
// combination holds Shift already or the option is off.
TEST(WheelTrigger, TheApplicationGestureIsTheCombinationPlusShift)
{
    struct Case {
        bool appWheel;
        bool comboShift; // "HotkeyShift"
        ComboKeys held;
        WheelStep app;
        WheelStep output;
    };
    const ComboKeys ctrlAlt{true, true, false};
    const ComboKeys ctrlAltShift{true, true, true};
    const ComboKeys ctrlShift{true, false, true};
    const Case cases[] = {
        {true, false, ctrlAltShift, WheelStep::Up, WheelStep::None},
        {true, false, ctrlAlt, WheelStep::None, WheelStep::Up},
        {true, false, ctrlShift, WheelStep::None, WheelStep::None},
        {false, false, ctrlAltShift, WheelStep::None, WheelStep::None},
        // Shift in the combination: the output's gesture only.
        {true, true, ctrlAltShift, WheelStep::None, WheelStep::Up},
    };
    for (const Case& c : cases) {
        WheelOptions options;
        options.appWheel = c.appWheel;
        options.shift = c.comboShift;
        EXPECT_EQ(DecideAppWheelStepHeld(options, c.held, kAway), c.app);
        EXPECT_EQ(DecideWheelStepHeld(options, c.held, kAway), c.output);
    }
}

} // namespace
