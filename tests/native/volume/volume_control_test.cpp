/*
 * Checks the volume engine against the fake mixer. A level is the left word × 100 / 65535. Set
 * clamps to 0..100 and writes one truncated word to both channels. A step reads ChangeStep
 * (default 5) and moves from the current level. The tests cover single calls from a table, runs of
 * steps where truncation adds up, concurrent steps that must not be lost, and devices above full
 * that change through the level path instead of word writes.
 */
#include "core/volume/volume_control.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "fakes.h"

namespace {

// Left sits in the low half and right in the high half. Only the left is read, so Pair(0, 65535)
// reads 0.
constexpr uint32_t Pair(uint32_t left, uint32_t right)
{
    return left | (right << 16);
}

enum class Call { Get, Set, StepUp, StepDown };

// One device state, one call, and what the device and the call's result show.
struct EngineCase {
    const char* what;
    uint32_t pair;
    Call call;
    float argument = 0.0f;             // the level for Set
    const wchar_t* stepOption = nullptr; // "ChangeStep" stored, or absent
    uint32_t step = 0;
    bool mapperReadFails = false;
    bool firstReadFails = false;
    // Checked only for Get and Set; the step rows check the ChangeStep read instead.
    float result = 0.0f;               // Get and Set only
    uint32_t pairAfter = 0;
    // Counts every pair written, refused or not; it is 0 where device 0 could not be read first.
    size_t writes = 0;
};

// Words truncate, so 50% is 32767.5 and writes 32767, and 30% is 19660.5 and writes 19660. A
// default step is 3276.75 words, so from silence it writes 3276 and from full it writes 62258. A
// step of 1 is 655.35 words. When device 0 is unreadable, Set writes nothing and returns 4096's
// level, 6.250095.
const EngineCase kEngineCases[] = {
    {"left 0 right full reads silence", Pair(0, 65535), Call::Get, 0, nullptr, 0, false, false, 0.0f, Pair(0, 65535), 0},
    {"left full right 0 reads 100", Pair(65535, 0), Call::Get, 0, nullptr, 0, false, false, 100.0f, Pair(65535, 0), 0},
    {"32767 reads below half", Pair(32767, 0), Call::Get, 0, nullptr, 0, false, false, 49.999237f, Pair(32767, 0), 0},
    {"32768 reads above half", Pair(32768, 1), Call::Get, 0, nullptr, 0, false, false, 50.000763f, Pair(32768, 1), 0},
    {"unreadable mapper reads silence", Pair(40000, 40000), Call::Get, 0, nullptr, 0, true, false, 0.0f, Pair(40000, 40000), 0},
    {"150 is lowered to full", Pair(0, 0), Call::Set, 150.0f, nullptr, 0, false, false, 100.0f, Pair(65535, 65535), 1},
    {"-4 is raised to silence", Pair(900, 900), Call::Set, -4.0f, nullptr, 0, false, false, 0.0f, Pair(0, 0), 1},
    {"50 truncates to 32767", Pair(0, 0), Call::Set, 50.0f, nullptr, 0, false, false, 49.999237f, Pair(32767, 32767), 1},
    {"unequal channels are equalised", Pair(4096, 8192), Call::Set, 30.0f, nullptr, 0, false, false, 29.999237f, Pair(19660, 19660), 1},
    {"unreadable device 0 writes nothing", Pair(4096, 8192), Call::Set, 50.0f, nullptr, 0, false, true, 6.250095f, Pair(4096, 8192), 0},
    {"default step up from silence", Pair(0, 0), Call::StepUp, 0, nullptr, 0, false, false, 0, Pair(3276, 3276), 1},
    {"default step down from silence writes 0 again", Pair(0, 0), Call::StepDown, 0, nullptr, 0, false, false, 0, Pair(0, 0), 1},
    {"default step down from full", Pair(65535, 65535), Call::StepDown, 0, nullptr, 0, false, false, 0, Pair(62258, 62258), 1},
    {"default step up from full writes full again", Pair(65535, 0), Call::StepUp, 0, nullptr, 0, false, false, 0, Pair(65535, 65535), 1},
    {"step 0 up writes the level again", Pair(32767, 32767), Call::StepUp, 0, L"ChangeStep", 0, false, false, 0, Pair(32767, 32767), 1},
    {"step 0 down writes the level again", Pair(32768, 32768), Call::StepDown, 0, L"ChangeStep", 0, false, false, 0, Pair(32767, 32767), 1},
    {"step 1 up", Pair(32767, 32767), Call::StepUp, 0, L"changestep", 1, false, false, 0, Pair(33422, 33422), 1},
    {"step 1 down lowers", Pair(32767, 32767), Call::StepDown, 0, L"ChangeStep", 1, false, false, 0, Pair(32111, 32111), 1},
    {"largest step up ends at full", Pair(1, 1), Call::StepUp, 0, L"ChangeStep", 4294967295u, false, false, 0, Pair(65535, 65535), 1},
    {"largest step down ends at silence", Pair(65535, 65535), Call::StepDown, 0, L"ChangeStep", 4294967295u, false, false, 0, Pair(0, 0), 1},
    {"step on an unreadable device 0 writes nothing", Pair(3276, 3276), Call::StepUp, 0, nullptr, 0, false, true, 0, Pair(3276, 3276), 0},
};

class Engine : public ::testing::TestWithParam<EngineCase> {
protected:
    // Each row starts from an empty store, a working device and no recorded writes.
    void SetUp() override { fake::ResetAll(); }
};

TEST_P(Engine, DeviceAndResult)
{
    const EngineCase& c = GetParam();
    fake::Mixer& mixer = fake::TheMixer();
    mixer.pair = c.pair;
    mixer.mapperReadFails = c.mapperReadFails;
    mixer.firstReadFails = c.firstReadFails;
    // The option is stored under the row's spelling; "changestep" still matches because the store
    // ignores case.
    if (c.stepOption)
        fake::SetOption(c.stepOption, c.step);

    switch (c.call) {
    case Call::Get:
        EXPECT_FLOAT_EQ(GetVolumePercent(), c.result);
        break;
    case Call::Set:
        EXPECT_FLOAT_EQ(SetVolumePercent(c.argument), c.result);
        break;
    case Call::StepUp:
    case Call::StepDown:
        StepVolume(c.call == Call::StepUp);
        // ASSERT stops the test here, so back() is never called on an empty list.
        ASSERT_FALSE(fake::OptionReads().empty());
        EXPECT_EQ(fake::OptionReads().back().name, L"ChangeStep");
        EXPECT_EQ(fake::OptionReads().back().defaultValue, 5u);
        break;
    }
    EXPECT_EQ(mixer.pair, c.pairAfter);
    EXPECT_EQ(mixer.writes.size(), c.writes);
}

// Each instance is named after its description, with every non-alphanumeric character replaced by
// '_', because test names allow only letters, digits and '_'.
INSTANTIATE_TEST_SUITE_P(Table, Engine, ::testing::ValuesIn(kEngineCases),
                         [](const ::testing::TestParamInfo<EngineCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The right channel starts from what the left-channel write left, and a
// refused write is reported per channel.
TEST(EngineChannel, ReadModifyWriteAndRefusal)
{
    fake::ResetAll();
    fake::Mixer& mixer = fake::TheMixer();
    mixer.pair = Pair(100, 200);
    // Channel 1 writes the low word: 1% is 655.35 and becomes 655, while the high word stays 200.
    EXPECT_EQ(SetChannelVolume(1.0, 1), 1);
    EXPECT_EQ(mixer.pair, Pair(655, 200));
    // Channel 0 starts from the pair the first write left; 0.5% gives 327 in the high word.
    EXPECT_EQ(SetChannelVolume(0.5, 0), 1);
    EXPECT_EQ(mixer.pair, Pair(655, 327));

    // A refused write still records the attempted pair (96% gives 62913). The device keeps the old
    // pair and the call returns 0.
    mixer.writeFails = true;
    EXPECT_EQ(SetChannelVolume(96.0, 1), 0);
    EXPECT_EQ(mixer.writes.back(), Pair(62913, 327));
    EXPECT_EQ(mixer.pair, Pair(655, 327));

    mixer.writeFails = false;
    mixer.firstReadFails = true;
    // An unreadable device 0 also makes the call return 0.
    EXPECT_EQ(SetChannelVolume(50.0, 1), 0);
}

// Repeated default steps land just below whole numbers, and reach the ends.
struct StepRun {
    uint32_t startWord;
    bool up;
    int steps;
    uint32_t word;
};

class EngineSteps : public ::testing::TestWithParam<StepRun> {};

TEST_P(EngineSteps, BuildOnEachOther)
{
    const StepRun r = GetParam();
    fake::ResetAll();
    fake::TheMixer().pair = Pair(r.startWord, r.startWord);
    for (int i = 0; i < r.steps; ++i)
        StepVolume(r.up);
    EXPECT_EQ(fake::TheMixer().pair, Pair(r.word, r.word));
}

// Each default step truncates a fraction away. Twenty steps up give 20 × 3276.75 − 15 = 65520, and
// the 21st stops at 65535. Nineteen steps down lose 0.25 each and end at 3272; the 20th ends at 0.
INSTANTIATE_TEST_SUITE_P(FromTheEnds, EngineSteps, ::testing::Values(
    StepRun{0, true, 1, 3276}, StepRun{0, true, 2, 6552}, StepRun{0, true, 19, 62244},
    StepRun{0, true, 20, 65520}, StepRun{0, true, 21, 65535},
    StepRun{65535, false, 1, 62258}, StepRun{65535, false, 19, 3272}, StepRun{65535, false, 20, 0}));

// Steps from several threads at once (the wheel's thread beside the one that
// runs the arrow keys and the step command) each build on the one before:
// however they interleave, they end where as many steps one after another end.
TEST(EngineSteps, FromManyThreadsAtOnceNoneIsLost)
{
    constexpr int kThreads = 8;
    constexpr int kStepsEach = 12; // 96 steps of 1 from silence: no end is reached
    fake::ResetAll();
    fake::SetOption(L"ChangeStep", 1);
    // The same 96 steps run one after another give the pair the threaded run must reach.
    for (int i = 0; i < kThreads * kStepsEach; ++i)
        StepVolume(true);
    const uint32_t arithmetic = fake::TheMixer().pair;

    fake::ResetAll();
    fake::SetOption(L"ChangeStep", 1);
    // Each write is held back 200 µs. Unless StepVolume keeps steps apart, two threads would read
    // the same level and one step would be lost, leaving the pair short.
    fake::TheMixer().writeDelayUs = 200; // a device that takes its time
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kStepsEach; ++i)
                StepVolume(true);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(fake::TheMixer().pair, arithmetic);
    // Exactly one write per step: no step is skipped or repeated.
    EXPECT_EQ(fake::TheMixer().writes.size(), static_cast<size_t>(kThreads * kStepsEach));
}

} // namespace

// A device that goes above full volume (a sound server at 150 %): the level
// read is the real one, a step down starts from it, a step up leaves it.
struct AboveFullCase {
    const char* what;
    uint32_t left;          // the left level in word units, above 65535
    bool up;
    uint32_t step;
    float levelAfter;
    // Pair writes and level writes are counted apart. Above full, a step down uses only the level
    // path and a step up writes nothing.
    size_t pairWrites;
    size_t levelWrites;
};

// 98302 words read as 98302 × 100 / 65535 = 149.99924. The rows step from that real level, and the
// largest step ends at silence.
const AboveFullCase kAboveFullCases[] = {
    // 150 % as the server holds it reads 149.99924: shown as "150%".
    {"down from 150 lowers one step from 150", 98302, false, 5, 144.99886f, 0, 1},
    {"down from 102 ends below full", 66846, false, 5, 97.00008f, 0, 1},
    {"down from 150 by 50 lands below full", 98302, false, 50, 99.99847f, 0, 1},
    {"largest step down from 150 ends at silence", 98302, false, 4294967295u, 0.0f, 0, 1},
    {"up from 150 leaves it", 98302, true, 5, 149.99924f, 0, 0},
    {"up from just above full leaves it", 65536, true, 5, 100.001526f, 0, 0},
};

class AboveFull : public ::testing::TestWithParam<AboveFullCase> {};

TEST_P(AboveFull, StepFromTheRealLevel)
{
    const AboveFullCase& c = GetParam();
    fake::ResetAll();
    fake::Mixer& mixer = fake::TheMixer();
    mixer.pair = Pair(65535, 65535);
    mixer.leftAboveFull = c.left;
    fake::SetOption(L"ChangeStep", c.step);
    // Above full, the reading follows leftAboveFull, not the pair's 65535.
    EXPECT_FLOAT_EQ(GetVolumePercent(), static_cast<float>(c.left * 100.0 / 65535.0));

    StepVolume(c.up);
    EXPECT_NEAR(GetVolumePercent(), c.levelAfter, 0.0005f);
    EXPECT_EQ(mixer.writes.size(), c.pairWrites);
    EXPECT_EQ(mixer.levelWrites.size(), c.levelWrites);
}

INSTANTIATE_TEST_SUITE_P(Table, AboveFull, ::testing::ValuesIn(kAboveFullCases),
                         [](const ::testing::TestParamInfo<AboveFullCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// At full volume and below nothing of the above applies: a step up stops at
// 100 and writes words, as it always did.
TEST(AboveFullBoundary, FullVolumeStepsAsBefore)
{
    // With leftAboveFull at 0, the pair decides. A step up from 65535 writes 65535 once more and
    // no level, and a step down lands on 62258.
    fake::ResetAll();
    fake::Mixer& mixer = fake::TheMixer();
    mixer.pair = Pair(65535, 65535);
    StepVolume(true);
    EXPECT_EQ(mixer.writes, std::vector<uint32_t>{Pair(65535, 65535)});
    StepVolume(false);
    EXPECT_EQ(mixer.pair, Pair(62258, 62258));
    EXPECT_TRUE(mixer.levelWrites.empty());
}
