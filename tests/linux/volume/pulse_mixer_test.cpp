// The mixer against the bench's real PulseAudio server: steps, the default
// sink followed, a mono sink, and the server going away and coming back.
#include "core/volume/volume_control.h"
#include "core/volume/volume_mixer.h"
#include "linux/volume/pulse_mixer.h"
#include "linux/volume/sink_volume.h"

#include "bench.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr char kMainSink[] = "nullsink";

uint32_t Pair(uint16_t left, uint16_t right)
{
    return left | static_cast<uint32_t>(right) << 16;
}

// What the engine reads now, or ~0u when the read fails.
uint32_t EngineReads()
{
    uint32_t pair = 0;
    return ReadDevicePair(VolumeDevice::Mapper, &pair) == kMixerNoError ? pair : ~0u;
}

bool EngineReadsPair(uint32_t wanted)
{
    return bench::WaitUntil([&] { return EngineReads() == wanted; });
}

bool SetSinkWords(const std::string& sink, uint16_t left, uint16_t right)
{
    return bench::Pactl("set-sink-volume " + sink + " " + std::to_string(WordToServerVolume(left)) + " " +
                        std::to_string(WordToServerVolume(right)));
}

std::vector<uint32_t> ServerHolds(const std::string& sink)
{
    std::vector<uint32_t> volumes;
    bench::SinkVolumes(sink, &volumes);
    return volumes;
}

std::atomic<int> g_changes{0};
std::unique_ptr<PulseMixer> g_mixer;

void StartMixer()
{
    g_mixer = std::make_unique<PulseMixer>();
    // Direct: the test has no event loop, and counts on the signalling thread.
    QObject::connect(g_mixer.get(), &PulseMixer::changed, [] { ++g_changes; });
}

class PulseMixerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // An empty option folder: "ChangeStep" reads as its default, 5.
        s_config = bench::MakeTempFolder();
        setenv("XDG_CONFIG_HOME", s_config.c_str(), 1);
        StartMixer();
        ASSERT_TRUE(g_mixer->IsRunning());
    }
    static void TearDownTestSuite()
    {
        g_mixer.reset();
        bench::RemoveTree(s_config);
    }
    void SetUp() override
    {
        ASSERT_EQ(bench::MissingBench(), "");
        ASSERT_TRUE(bench::Pactl(std::string("set-default-sink ") + kMainSink));
        ASSERT_TRUE(bench::Pactl(std::string("set-sink-mute ") + kMainSink + " 0"));
        ASSERT_TRUE(g_mixer->WaitForSink(bench::kDeadlineMs));
    }

    static std::string s_config;
};

std::string PulseMixerTest::s_config;

TEST_F(PulseMixerTest, ReadsTheServersVolumeFromItsEvents)
{
    const int before = g_changes.load();
    ASSERT_TRUE(SetSinkWords(kMainSink, 26214, 32768));
    EXPECT_TRUE(EngineReadsPair(Pair(26214, 32768)));
    EXPECT_GT(g_changes.load(), before);
    EXPECT_FLOAT_EQ(GetVolumePercent(), 40.0f);
}

TEST_F(PulseMixerTest, StepSetsBothChannelsAndTheReadingFollowsAtOnce)
{
    ASSERT_TRUE(SetSinkWords(kMainSink, 26214, 32768));
    ASSERT_TRUE(EngineReadsPair(Pair(26214, 32768)));

    StepVolume(true); // 40 + 5 = 45 % -> word 29490 on both channels
    EXPECT_EQ(EngineReads(), Pair(29490, 29490));
    ASSERT_TRUE(g_mixer->WaitForWrites(bench::kDeadlineMs));
    const std::vector<uint32_t> expected{WordToServerVolume(29490), WordToServerVolume(29490)};
    EXPECT_TRUE(bench::WaitUntil([&] { return ServerHolds(kMainSink) == expected; }));

    StepVolume(false);
    const uint32_t afterDown = EngineReads();
    EXPECT_EQ(afterDown & 0xFFFFu, afterDown >> 16);
    EXPECT_LT(afterDown & 0xFFFFu, 29490u);
}

TEST_F(PulseMixerTest, ReadingReflectsTheLastWrite)
{
    for (uint32_t pair : {Pair(12345, 54321), Pair(0, 65535), Pair(65535, 0)}) {
        ASSERT_EQ(WriteFirstDevicePair(pair), kMixerNoError);
        EXPECT_EQ(EngineReads(), pair);
    }
    ASSERT_TRUE(g_mixer->WaitForWrites(bench::kDeadlineMs));
    const std::vector<uint32_t> expected{WordToServerVolume(65535), WordToServerVolume(0)};
    EXPECT_TRUE(bench::WaitUntil([&] { return ServerHolds(kMainSink) == expected; }));
    // The server's own answer, arriving after the writes, agrees.
    EXPECT_TRUE(EngineReadsPair(Pair(65535, 0)));
}

TEST_F(PulseMixerTest, FollowsTheDefaultSinkSwitchedByPactl)
{
    const int other = bench::LoadNullSink("other");
    ASSERT_GE(other, 0);
    ASSERT_TRUE(SetSinkWords(kMainSink, 26214, 26214));
    ASSERT_TRUE(SetSinkWords("other", 13107, 13107)); // 20 %
    ASSERT_TRUE(bench::Pactl("set-default-sink other"));
    EXPECT_TRUE(EngineReadsPair(Pair(13107, 13107)));

    StepVolume(true); // 20 + 5 = 25 % -> 16383
    ASSERT_TRUE(g_mixer->WaitForWrites(bench::kDeadlineMs));
    const std::vector<uint32_t> stepped{WordToServerVolume(16383), WordToServerVolume(16383)};
    EXPECT_TRUE(bench::WaitUntil([&] { return ServerHolds("other") == stepped; }));
    const std::vector<uint32_t> untouched{26214, 26214};
    EXPECT_EQ(ServerHolds(kMainSink), untouched);

    // Removing the default sink makes the server pick another; the engine follows.
    ASSERT_TRUE(bench::UnloadModule(other));
    EXPECT_TRUE(EngineReadsPair(Pair(26214, 26214)));
}

TEST_F(PulseMixerTest, MonoSinkGivesBothWordsItsChannel)
{
    const int mono = bench::LoadNullSink("mono", "channels=1 channel_map=mono");
    ASSERT_GE(mono, 0);
    // Levels apart from the stereo sink's, so the reading shows which sink the engine follows.
    ASSERT_TRUE(SetSinkWords(kMainSink, 26214, 26214));
    ASSERT_TRUE(bench::Pactl("set-sink-volume mono " + std::to_string(WordToServerVolume(13107))));
    ASSERT_TRUE(bench::Pactl("set-default-sink mono"));
    EXPECT_TRUE(EngineReadsPair(Pair(13107, 13107)));

    StepVolume(false); // 20 - 5 = 15 % -> 9830
    ASSERT_TRUE(g_mixer->WaitForWrites(bench::kDeadlineMs));
    const std::vector<uint32_t> expected{WordToServerVolume(9830)};
    EXPECT_TRUE(bench::WaitUntil([&] { return ServerHolds("mono") == expected; }));
    EXPECT_EQ(EngineReads(), Pair(9830, 9830));
    ASSERT_TRUE(bench::UnloadModule(mono));
}

bool ServerMuted(const std::string& sink)
{
    std::string answer;
    return bench::Pactl("get-sink-mute " + sink, &answer) && answer.find("yes") != std::string::npos;
}

// Muting from outside is read and signalled like a change of level; a step
// changes the level and leaves the sink muted, as the user chose.
TEST_F(PulseMixerTest, MuteIsReadAndAStepLeavesTheSinkMuted)
{
    ASSERT_TRUE(SetSinkWords(kMainSink, 26214, 26214));
    ASSERT_TRUE(EngineReadsPair(Pair(26214, 26214)));
    ASSERT_TRUE(bench::WaitUntil([] { return !GetVolumeState().muted; }));
    const int before = g_changes.load();
    ASSERT_TRUE(bench::Pactl("set-sink-mute @DEFAULT_SINK@ 1"));
    EXPECT_TRUE(bench::WaitUntil([] { return GetVolumeState().muted; }));
    EXPECT_GT(g_changes.load(), before);
    EXPECT_FLOAT_EQ(GetVolumePercent(), 40.0f);

    StepVolume(true); // 45 %
    ASSERT_TRUE(g_mixer->WaitForWrites(bench::kDeadlineMs));
    const std::vector<uint32_t> expected{WordToServerVolume(29490), WordToServerVolume(29490)};
    EXPECT_TRUE(bench::WaitUntil([&] { return ServerHolds(kMainSink) == expected; }));
    EXPECT_TRUE(ServerMuted(kMainSink));
    EXPECT_TRUE(GetVolumeState().muted);

    ASSERT_TRUE(bench::Pactl("set-sink-mute @DEFAULT_SINK@ 0"));
    EXPECT_TRUE(bench::WaitUntil([] { return !GetVolumeState().muted; }));
}

long ShownLevel()
{
    return std::lround(GetVolumePercent());
}

// Both channels of the sink at `percent`, to the nearest whole number.
bool ServerHoldsPercent(long percent)
{
    const std::vector<uint32_t> held = ServerHolds(kMainSink);
    return held.size() == 2 && held[0] == held[1] && std::lround(held[0] * 100.0 / PA_VOLUME_NORM) == percent;
}

// A sink turned up above 100 % reads as its real level; changes between such
// levels are changes; a step down starts from the real level, a step up
// leaves it where it is.
TEST_F(PulseMixerTest, AboveFullReadsTheRealLevelAndStepsDownFromIt)
{
    ASSERT_TRUE(bench::Pactl("set-sink-volume @DEFAULT_SINK@ 150%"));
    EXPECT_TRUE(bench::WaitUntil([] { return ShownLevel() == 150; })) << ShownLevel();
    const int before = g_changes.load();
    ASSERT_TRUE(bench::Pactl("set-sink-volume @DEFAULT_SINK@ 140%"));
    EXPECT_TRUE(bench::WaitUntil([] { return ShownLevel() == 140; })) << ShownLevel();
    EXPECT_GT(g_changes.load(), before);

    ASSERT_TRUE(bench::Pactl("set-sink-volume @DEFAULT_SINK@ 150%"));
    ASSERT_TRUE(bench::WaitUntil([] { return ShownLevel() == 150; }));
    StepVolume(true);
    ASSERT_TRUE(g_mixer->WaitForWrites(bench::kDeadlineMs));
    const std::vector<uint32_t> at150{PA_VOLUME_NORM * 3 / 2, PA_VOLUME_NORM * 3 / 2};
    EXPECT_EQ(ServerHolds(kMainSink), at150);
    EXPECT_EQ(ShownLevel(), 150);

    StepVolume(false);
    EXPECT_EQ(ShownLevel(), 145);
    ASSERT_TRUE(g_mixer->WaitForWrites(bench::kDeadlineMs));
    EXPECT_TRUE(bench::WaitUntil([] { return ServerHoldsPercent(145); }));

    // Just above full, a step down lands one step below the real level.
    ASSERT_TRUE(bench::Pactl("set-sink-volume @DEFAULT_SINK@ 102%"));
    ASSERT_TRUE(bench::WaitUntil([] { return ShownLevel() == 102; }));
    StepVolume(false);
    EXPECT_EQ(ShownLevel(), 97);
    ASSERT_TRUE(g_mixer->WaitForWrites(bench::kDeadlineMs));
    EXPECT_TRUE(bench::WaitUntil([] { return ServerHoldsPercent(97); }));
    EXPECT_EQ(EngineReads() & 0xFFFFu, EngineReads() >> 16);
}

TEST_F(PulseMixerTest, ServerRestartFailsReadsThenStepsAgainWithoutBusyLooping)
{
    ASSERT_TRUE(SetSinkWords(kMainSink, 26214, 26214));
    ASSERT_TRUE(EngineReadsPair(Pair(26214, 26214)));

    const int changesBefore = g_changes.load();
    ASSERT_TRUE(bench::StopSoundServer());
    EXPECT_TRUE(bench::WaitUntil([] { return EngineReads() == ~0u; }));
    EXPECT_EQ(WriteFirstDevicePair(Pair(1, 1)), kMixerError);
    EXPECT_EQ(GetVolumePercent(), 0.0f);
    StepVolume(true); // changes nothing and does not crash

    // Attempts back off: four more of them take at least the first three waits.
    const unsigned attempts = g_mixer->ConnectAttempts();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(bench::WaitUntil([&] { return g_mixer->ConnectAttempts() >= attempts + 4; }));
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count(), 100 + 200 + 400);
    EXPECT_EQ(g_changes.load(), changesBefore) << "a server gone is no change of level to announce";

    ASSERT_TRUE(bench::StartSoundServer());
    ASSERT_TRUE(g_mixer->WaitForSink(bench::kDeadlineMs));
    // A fresh server starts at 100 %; the sink is found again by name.
    ASSERT_TRUE(SetSinkWords(kMainSink, 26214, 26214));
    ASSERT_TRUE(EngineReadsPair(Pair(26214, 26214)));
    StepVolume(true);
    ASSERT_TRUE(g_mixer->WaitForWrites(bench::kDeadlineMs));
    const std::vector<uint32_t> expected{WordToServerVolume(29490), WordToServerVolume(29490)};
    EXPECT_TRUE(bench::WaitUntil([&] { return ServerHolds(kMainSink) == expected; }));
}

TEST_F(PulseMixerTest, StartedBeforeTheServerItConnectsWhenTheServerComes)
{
    // As at login, when the sound server may come after the program.
    g_mixer.reset();
    ASSERT_TRUE(bench::StopSoundServer());
    StartMixer();
    ASSERT_TRUE(g_mixer->IsRunning());
    EXPECT_FALSE(g_mixer->WaitForSink(0));
    EXPECT_EQ(EngineReads(), ~0u);
    ASSERT_TRUE(bench::StartSoundServer());
    ASSERT_TRUE(g_mixer->WaitForSink(bench::kDeadlineMs));
    ASSERT_TRUE(SetSinkWords(kMainSink, 13107, 13107));
    EXPECT_TRUE(EngineReadsPair(Pair(13107, 13107)));
}

} // namespace
