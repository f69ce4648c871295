/*
 * Drives PollArrowKeys against the fakes. Each test holds keys, sets the tick and the per-key
 * last-step globals, then polls. It then reads the mixer's writes, the globals and the keys the
 * poll asked about. A key steps only when more than 100 ticks have passed since its last accepted
 * step, counting modulo 2^32.
 */
#include "core/input/arrow_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "core/input/virtual_keys.h"
#include "fakes.h"

namespace {

// Puts the same word on both channels, so Pair(32767) is 0x7FFF7FFF.
constexpr uint32_t Pair(uint32_t word) { return word | (word << 16); }

class ArrowKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::ResetAll();
        // Both last-step globals start at 0, so a first poll at tick 101 or later steps.
        g_lastUpTick = 0;
        g_lastDownTick = 0;
        // Half volume. One default step is 3276.75 words, so 32767 up becomes 36043.75, truncated
        // to 36043.
        fake::TheMixer().pair = Pair(32767);
        fake::SetOption(L"TriggerArrowKeys", 1);
    }
    static void Hold(std::initializer_list<int> keys) { fake::TheKeys().down = keys; }
    static void At(uint32_t tick) { fake::TheKeys().tick = tick; }
    static size_t Writes() { return fake::TheMixer().writes.size(); }
};

// Each accepted press steps once (two writes, one per channel).
TEST_F(ArrowKeys, ThrottleIsMoreThan100MsPerKeyModulo2To32)
{
    struct Case {
        uint32_t last;
        uint32_t now;
        bool steps;
    };
    // In the wrapped rows, 0xFFFFFFF0 to 0x54 is 0x10 + 0x54 = 100 ticks, which is too few, and to
    // 0x55 it is 101. From 0x10 to 0xFFFFFFFF the modulo difference is 0xFFFFFFEF, far past 100.
    const Case cases[] = {
        {1000, 1100, false}, {1000, 1101, true}, {0, 100, false}, {0, 101, true},
        // The counter wrapped between the two presses.
        {0xFFFFFFF0u, 0x00000054u, false}, {0xFFFFFFF0u, 0x00000055u, true},
        {0x00000010u, 0xFFFFFFFFu, true},
    };
    for (const Case& c : cases) {
        // SetUp runs again for each case, so every row starts from the same mixer, option and
        // globals.
        SetUp();
        Hold({vk::kUp});
        g_lastUpTick = c.last;
        At(c.now);
        PollArrowKeys();
        EXPECT_EQ(Writes(), c.steps ? 2u : 0u) << c.last << " -> " << c.now;
        // A refused press keeps the stored tick; an accepted one records the current tick.
        EXPECT_EQ(g_lastUpTick, c.steps ? c.now : c.last);
    }
}

TEST_F(ArrowKeys, HeldKeyStepsOncePerInterval)
{
    Hold({vk::kUp});
    // The accepted ticks are 5000, 5101, 5202 and 5303. Each of the others is 100 or fewer ticks
    // after the last accepted one.
    const uint32_t ticks[] = {5000, 5100, 5101, 5200, 5202, 5302, 5303};
    const size_t writesAfter[] = {2, 2, 4, 4, 6, 6, 8};
    for (size_t i = 0; i < std::size(ticks); ++i) {
        At(ticks[i]);
        PollArrowKeys();
        EXPECT_EQ(Writes(), writesAfter[i]) << ticks[i];
    }
}

TEST_F(ArrowKeys, BothKeysStepUpThenDownWithTheirOwnIntervals)
{
    Hold({vk::kUp, vk::kDown});
    g_lastDownTick = 4950;
    At(5000);
    PollArrowKeys();
    EXPECT_EQ(fake::TheMixer().pair, Pair(36043)) << "up only: Down is inside its interval";
    EXPECT_EQ(g_lastDownTick, 4950u);

    // Up steps before Down in the same poll. 36043 + 3276.75 truncates to 39319, then 39319 −
    // 3276.75 = 36042.25 truncates to 36042.
    At(5101);
    PollArrowKeys();
    ASSERT_EQ(Writes(), 6u);
    EXPECT_EQ(fake::TheMixer().writes[3], Pair(39319)) << "up first";
    EXPECT_EQ(fake::TheMixer().pair, Pair(36042)) << "then down";
    EXPECT_EQ(g_lastUpTick, 5101u);
    EXPECT_EQ(g_lastDownTick, 5101u);
}

TEST_F(ArrowKeys, FailedCombinationRestartsTheIntervalAndEndsTheTick)
{
    Hold({vk::kUp, vk::kDown, vk::kControl}); // the arrow keys' default demands no modifier
    At(7000);
    PollArrowKeys();
    EXPECT_EQ(Writes(), 0u);
    // The refused combination still records Up's tick, so Up must wait another 100 ticks.
    EXPECT_EQ(g_lastUpTick, 7000u);
    EXPECT_EQ(g_lastDownTick, 0u) << "Down is not examined in that tick";
    EXPECT_EQ(std::count(fake::TheKeys().queried.begin(), fake::TheKeys().queried.end(), vk::kDown), 0);
}

TEST_F(ArrowKeys, TriggerOffReadsNoFurtherAndLeavesIntervals)
{
    fake::ClearOptions(); // "TriggerArrowKeys" absent: off by default
    Hold({vk::kUp, vk::kDown});
    At(9000);
    PollArrowKeys();
    EXPECT_EQ(Writes(), 0u);
    EXPECT_EQ(g_lastUpTick, 0u);
    EXPECT_EQ(g_lastDownTick, 0u);
    for (const fake::OptionRead& read : fake::OptionReads()) {
        EXPECT_EQ(read.name, L"TriggerArrowKeys");
        EXPECT_EQ(read.defaultValue, 0u);
    }
}

TEST_F(ArrowKeys, ShortPressBetweenTicksCounts)
{
    // Down was pressed since the last query but is no longer down. 32767 − 3276.75 = 29490.25
    // truncates to 29490.
    fake::TheKeys().pressed = {vk::kDown};
    At(3000);
    PollArrowKeys();
    EXPECT_EQ(fake::TheMixer().pair, Pair(29490));
}

} // namespace
