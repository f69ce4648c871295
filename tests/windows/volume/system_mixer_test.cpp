// The Windows mixer under Wine, which has no writable endpoint: both device
// identities reach the simulated output device through wave-output calls.
#include "windows/volume/system_mixer.h"

#include <gtest/gtest.h>

#include "core/volume/volume_mixer.h"
#include "support/simulated_device.h"

namespace {

TEST(SystemMixer, FallsBackToTheWaveOutputDevice)
{
    SimulatedDevice device;
    ASSERT_TRUE(device.IsOpen());
    device.Reset(0x12345678);
    PrepareSystemMixer();

    uint32_t pair = 0;
    ASSERT_EQ(ReadDevicePair(VolumeDevice::Mapper, &pair), kMixerNoError);
    EXPECT_EQ(pair, 0x12345678u);
    ASSERT_EQ(ReadDevicePair(VolumeDevice::First, &pair), kMixerNoError);
    EXPECT_EQ(pair, 0x12345678u);

    EXPECT_EQ(WriteFirstDevicePair(0x00FF00FF), kMixerNoError);
    EXPECT_EQ(device.Pair(), 0x00FF00FFu);
    EXPECT_EQ(device.WriteCount(), 1);
}

TEST(SystemMixer, DeviceFailuresReachTheEngine)
{
    SimulatedDevice device;
    device.Reset(0x11112222);

    device.SetMapperReadFails(true);
    uint32_t pair = 7;
    EXPECT_NE(ReadDevicePair(VolumeDevice::Mapper, &pair), kMixerNoError);
    EXPECT_EQ(pair, 7u);
    EXPECT_EQ(ReadDevicePair(VolumeDevice::First, &pair), kMixerNoError);
    EXPECT_EQ(pair, 0x11112222u);

    device.Reset(0x11112222);
    device.SetDeviceReadFails(true);
    EXPECT_NE(ReadDevicePair(VolumeDevice::First, &pair), kMixerNoError);

    device.Reset(0x11112222);
    device.SetDeviceWriteFails(true);
    EXPECT_NE(WriteFirstDevicePair(0), kMixerNoError);
    EXPECT_EQ(device.Pair(), 0x11112222u);
    EXPECT_EQ(device.WriteCount(), 0);
}

} // namespace
