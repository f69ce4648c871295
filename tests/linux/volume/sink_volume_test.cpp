// The pair <-> sink volume mapping, without a server.
#include "linux/volume/sink_volume.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

pa_channel_map Map(std::initializer_list<pa_channel_position_t> positions)
{
    pa_channel_map map{};
    for (pa_channel_position_t position : positions)
        map.map[map.channels++] = position;
    return map;
}

pa_cvolume Volume(std::initializer_list<pa_volume_t> values)
{
    pa_cvolume volume{};
    for (pa_volume_t value : values)
        volume.values[volume.channels++] = value;
    return volume;
}

uint32_t Pair(uint16_t left, uint16_t right)
{
    return left | static_cast<uint32_t>(right) << 16;
}

const pa_channel_map kStereo = Map({PA_CHANNEL_POSITION_FRONT_LEFT, PA_CHANNEL_POSITION_FRONT_RIGHT});
const pa_channel_map kMono = Map({PA_CHANNEL_POSITION_MONO});
// 5.1 in the server's own order.
const pa_channel_map kSurround = Map({PA_CHANNEL_POSITION_FRONT_LEFT, PA_CHANNEL_POSITION_FRONT_RIGHT,
                                      PA_CHANNEL_POSITION_REAR_LEFT, PA_CHANNEL_POSITION_REAR_RIGHT,
                                      PA_CHANNEL_POSITION_FRONT_CENTER, PA_CHANNEL_POSITION_LFE});

TEST(WordMapping, EveryWordRoundTrips)
{
    for (uint32_t word = 0; word <= 65535; ++word)
        ASSERT_EQ(ServerVolumeToWord(WordToServerVolume(static_cast<uint16_t>(word))), word);
}

TEST(WordMapping, FixedPoints)
{
    struct Case {
        uint16_t word;
        pa_volume_t server;
    };
    const Case cases[] = {{0, 0}, {26214, 26214}, {32767, 32767}, {32768, 32769}, {65535, PA_VOLUME_NORM}};
    for (const Case& c : cases) {
        EXPECT_EQ(WordToServerVolume(c.word), c.server) << c.word;
        EXPECT_EQ(ServerVolumeToWord(c.server), c.word) << c.word;
    }
    // A boost beyond the server's 100 % reads as full volume.
    EXPECT_EQ(ServerVolumeToWord(PA_VOLUME_NORM * 3 / 2), 65535);
    EXPECT_EQ(ServerVolumeToWord(PA_VOLUME_MAX), 65535);
}

TEST(SinkPair, ReadsFrontChannelsOrTheLoudest)
{
    EXPECT_EQ(PairFromSinkVolume(Volume({26214, 32769}), kStereo), Pair(26214, 32768));
    EXPECT_EQ(PairFromSinkVolume(Volume({40000}), kMono), Pair(39999, 39999));
    EXPECT_EQ(PairFromSinkVolume(Volume({10000, 20000, 60000, 60000, 60000, 60000}), kSurround),
              Pair(ServerVolumeToWord(10000), ServerVolumeToWord(20000)));
    // No front pair: two auxiliary channels give their louder one to both words.
    const pa_channel_map aux = Map({PA_CHANNEL_POSITION_AUX0, PA_CHANNEL_POSITION_AUX1});
    EXPECT_EQ(PairFromSinkVolume(Volume({1000, 50000}), aux), Pair(ServerVolumeToWord(50000), ServerVolumeToWord(50000)));
}

TEST(SinkPair, StereoWritesEachChannelAndKeepsAnUnchangedOneExact)
{
    // A right channel boosted beyond 100 % keeps its boost when only the left word changes.
    const pa_cvolume boosted = Volume({26214, PA_VOLUME_NORM + 5000});
    const pa_cvolume next = SinkVolumeFromPair(Pair(30146, 65535), boosted, kStereo);
    EXPECT_EQ(next.values[0], WordToServerVolume(30146));
    EXPECT_EQ(next.values[1], PA_VOLUME_NORM + 5000);

    const pa_cvolume both = SinkVolumeFromPair(Pair(100, 200), Volume({0, 0}), kStereo);
    EXPECT_EQ(both.values[0], WordToServerVolume(100));
    EXPECT_EQ(both.values[1], WordToServerVolume(200));
}

TEST(SinkPair, MonoTakesTheWordThatChanged)
{
    // The engine writes left then right, each a read-modify-write: both
    // directions must land on the new level after the first half.
    const pa_cvolume loud = Volume({WordToServerVolume(40000)});
    const pa_cvolume afterLeft = SinkVolumeFromPair(Pair(30000, 40000), loud, kMono);
    EXPECT_EQ(afterLeft.values[0], WordToServerVolume(30000));
    const pa_cvolume afterRight = SinkVolumeFromPair(Pair(30000, 30000), afterLeft, kMono);
    EXPECT_EQ(afterRight.values[0], WordToServerVolume(30000));

    const pa_cvolume quiet = Volume({WordToServerVolume(1000)});
    EXPECT_EQ(SinkVolumeFromPair(Pair(5000, 1000), quiet, kMono).values[0], WordToServerVolume(5000));
    EXPECT_EQ(SinkVolumeFromPair(Pair(1000, 5000), quiet, kMono).values[0], WordToServerVolume(5000));
}

TEST(SinkPair, SurroundKeepsItsBalance)
{
    // Rear channels at half the front level stay at half of it.
    const pa_volume_t front = WordToServerVolume(40000);
    const pa_cvolume current = Volume({front, front, front / 2, front / 2, front, front / 4});
    pa_cvolume next = SinkVolumeFromPair(Pair(20000, 40000), current, kSurround);
    next = SinkVolumeFromPair(Pair(20000, 20000), next, kSurround);
    const pa_volume_t newFront = WordToServerVolume(20000);
    EXPECT_EQ(next.values[0], newFront);
    EXPECT_EQ(next.values[1], newFront);
    EXPECT_NEAR(next.values[2], newFront / 2, 2);
    EXPECT_NEAR(next.values[3], newFront / 2, 2);
    EXPECT_NEAR(next.values[4], newFront, 2);
    EXPECT_NEAR(next.values[5], newFront / 4, 2);

    // From silence the other channels take the front level.
    const pa_cvolume silent = Volume({0, 0, 0, 0, 0, 0});
    const pa_cvolume raised = SinkVolumeFromPair(Pair(3932, 3932), silent, kSurround);
    for (unsigned i = 0; i < raised.channels; ++i)
        EXPECT_EQ(raised.values[i], WordToServerVolume(3932)) << i;
}

// Levels above 100 %: read without the words' stop, written to the front
// channels exactly, the others keeping their balance.
TEST(SinkLevel, ReadsAndWritesAboveFull)
{
    const pa_volume_t at150 = PA_VOLUME_NORM * 3 / 2;
    EXPECT_EQ(ServerVolumeToLevel(PA_VOLUME_NORM), 65535u);
    EXPECT_EQ(LevelToServerVolume(65535), PA_VOLUME_NORM);
    EXPECT_EQ(ServerVolumeToLevel(LevelToServerVolume(98302)), 98302u);
    EXPECT_EQ(LevelToServerVolume(0xFFFFFFFFu), PA_VOLUME_MAX);
    EXPECT_EQ(LeftLevelFromSinkVolume(Volume({at150, PA_VOLUME_NORM}), kStereo), ServerVolumeToLevel(at150));
    EXPECT_EQ(LeftLevelFromSinkVolume(Volume({at150}), kMono), ServerVolumeToLevel(at150));

    const pa_volume_t at145 = LevelToServerVolume(95025);
    const pa_cvolume stereo = SinkVolumeAtLevel(95025, Volume({at150, at150}), kStereo);
    EXPECT_EQ(stereo.values[0], at145);
    EXPECT_EQ(stereo.values[1], at145);
    EXPECT_EQ(SinkVolumeAtLevel(95025, Volume({at150}), kMono).values[0], at145);
    // A level below full, written as a level, leaves no channel above it.
    const pa_cvolume lowered = SinkVolumeAtLevel(63569, Volume({at150, at150 + 4000}), kStereo);
    EXPECT_EQ(lowered.values[0], LevelToServerVolume(63569));
    EXPECT_EQ(lowered.values[1], LevelToServerVolume(63569));

    const pa_cvolume surround = SinkVolumeAtLevel(95025, Volume({at150, at150, at150 / 2, at150 / 2, at150, 0}), kSurround);
    EXPECT_EQ(surround.values[0], at145);
    EXPECT_EQ(surround.values[1], at145);
    EXPECT_NEAR(surround.values[2], at145 / 2, 2);
    EXPECT_EQ(surround.values[4], at145);
    EXPECT_EQ(surround.values[5], 0u);
}

} // namespace
