// The monitor's change rule: the level and the mute switch together.
#include "core/volume/volume_change.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace {

// One device state after another, and whether the rule announces each.
struct Moment {
    uint32_t word;          // both channels
    uint32_t leftAboveFull; // 0: the word tells the level
    bool muted;
    bool announced;
};

TEST(ChangeRule, MuteAndLevelsAboveFullAreChanges)
{
    const Moment moments[] = {
        {32767, 0, false, false}, // where the monitor started
        {32767, 0, true, true},   // muted from outside, level unchanged
        {32767, 0, true, false},
        {36044, 0, true, true},   // a step while muted
        {36044, 0, false, true},  // unmuted
        {65535, 98302, false, true},  // 150 %
        {65535, 91749, false, true},  // 140 %: both above full
        {65535, 91749, false, false},
        {65535, 91749, true, true},   // muted above full
    };
    fake::ResetAll();
    fake::Mixer& mixer = fake::TheMixer();
    mixer.pair = 32767 | (32767u << 16);
    VolumeState lastSeen = GetVolumeState();
    for (const Moment& m : moments) {
        mixer.pair = m.word | (m.word << 16);
        mixer.leftAboveFull = m.leftAboveFull;
        mixer.muted = m.muted;
        const uint32_t left = m.leftAboveFull ? m.leftAboveFull : m.word;
        EXPECT_EQ(TakeVolumeChange(lastSeen), m.announced) << left << (m.muted ? " muted" : "");
        EXPECT_FLOAT_EQ(lastSeen.level, static_cast<float>(left * 100.0 / 65535.0));
        EXPECT_EQ(lastSeen.muted, m.muted);
    }
}

// A device without a mute switch keeps the rule it always had: a change of
// the left word, exactly.
TEST(ChangeRule, LevelOnlyForADeviceWithoutMute)
{
    fake::ResetAll();
    fake::Mixer& mixer = fake::TheMixer();
    mixer.pair = 32767 | (65535u << 16);
    float lastSeen = GetVolumePercent();
    EXPECT_FALSE(TakeVolumeChange(lastSeen));
    mixer.pair = 32767; // the right channel alone
    EXPECT_FALSE(TakeVolumeChange(lastSeen));
    mixer.pair = 32768;
    EXPECT_TRUE(TakeVolumeChange(lastSeen));
    EXPECT_FLOAT_EQ(lastSeen, 50.000763f);
    mixer.mapperReadFails = true; // a failed reading is a change to silence
    EXPECT_TRUE(TakeVolumeChange(lastSeen));
    EXPECT_FLOAT_EQ(lastSeen, 0.0f);
}

} // namespace
