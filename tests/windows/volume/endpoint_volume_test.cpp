// The endpoint volume seen as a device volume pair, against a fake endpoint
// with a settable channel layout and failure switches.
#include "windows/volume/endpoint_volume.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/volume/volume_mixer.h"
#include "fake_audio.h"

namespace {

using fakeaudio::Endpoint;

constexpr uint32_t kUntouched = 0xDEADBEEF;

struct ReadCase {
    float master;
    uint16_t word;
};

TEST(EndpointVolume, MasterScalarReadsAsBothWords)
{
    const ReadCase cases[] = {{0.0f, 0}, {1.0f, 65535}, {0.5f, 32768}, {0.75f, 49151}, {0.1f, 6554}, {1e-6f, 0}};
    Endpoint endpoint;
    for (const ReadCase& c : cases) {
        endpoint.master = c.master;
        uint32_t pair = kUntouched;
        ASSERT_EQ(ReadEndpointPair(&endpoint, &pair), kMixerNoError) << c.master;
        EXPECT_EQ(pair, c.word | (static_cast<uint32_t>(c.word) << 16)) << c.master;
    }
}

// Mono, stereo with a balance and 5.1: a pair with equal words moves the
// master alone, in one call, every channel alike, and reads back exactly.
TEST(EndpointVolume, EqualWordsSetTheMasterOnceAndReadBack)
{
    const std::vector<std::vector<float>> layouts = {{1.0f}, {1.0f, 0.5f}, {1.0f, 1.0f, 1.0f, 1.0f, 0.8f, 0.8f}};
    for (const std::vector<float>& balance : layouts) {
        Endpoint endpoint(balance);
        for (uint32_t word = 0; word <= 65535; ++word) {
            ASSERT_EQ(WriteEndpointPair(&endpoint, word | (word << 16)), kMixerNoError);
            uint32_t pair = kUntouched;
            ASSERT_EQ(ReadEndpointPair(&endpoint, &pair), kMixerNoError);
            ASSERT_EQ(pair, word | (word << 16)) << balance.size() << " channels";
        }
        EXPECT_FLOAT_EQ(endpoint.master, 1.0f);
        for (UINT i = 0; i < endpoint.Channels(); ++i)
            EXPECT_FLOAT_EQ(endpoint.Channel(i), balance[i]);
        EXPECT_EQ(endpoint.masterWrites, 65536);
        EXPECT_EQ(endpoint.channelWrites, 0);
    }
}

// Unequal words: a stereo endpoint takes them per channel; any other layout
// has no left and right of its own and takes the left word as its master.
TEST(EndpointVolume, UnequalWordsGoPerChannelOnAStereoEndpoint)
{
    Endpoint stereo({1.0f, 1.0f});
    ASSERT_EQ(WriteEndpointPair(&stereo, 65535 | (0u << 16)), kMixerNoError);
    ASSERT_EQ(stereo.channelLevels.size(), 2u);
    EXPECT_FLOAT_EQ(stereo.channelLevels[0], 1.0f);
    EXPECT_FLOAT_EQ(stereo.channelLevels[1], 0.0f);
    EXPECT_EQ(stereo.masterWrites, 0);

    Endpoint surround({1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    ASSERT_EQ(WriteEndpointPair(&surround, 32768 | (0u << 16)), kMixerNoError);
    EXPECT_EQ(surround.Writes(), 1);
    EXPECT_NEAR(surround.master, 0.5f, 1e-4);
}

TEST(EndpointVolume, FailuresAreReportedAndLeaveThePair)
{
    Endpoint endpoint;
    endpoint.master = 0.25f;

    endpoint.readFails = true;
    uint32_t pair = kUntouched;
    EXPECT_NE(ReadEndpointPair(&endpoint, &pair), kMixerNoError);
    EXPECT_EQ(pair, kUntouched);

    endpoint.readFails = false;
    endpoint.writeFails = true;
    EXPECT_NE(WriteEndpointPair(&endpoint, 65535 | (65535u << 16)), kMixerNoError);
    EXPECT_NE(WriteEndpointPair(&endpoint, 65535), kMixerNoError);
    EXPECT_FLOAT_EQ(endpoint.master, 0.25f);
}

} // namespace
