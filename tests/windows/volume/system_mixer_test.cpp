// The Windows mixer: the default endpoint found through the enumerator seam
// (a fake one here), and the wave-output fallback, which under Wine reaches
// the simulated output device.
#include "windows/volume/system_mixer.h"

#include <gtest/gtest.h>

#include "core/volume/volume_control.h"
#include "core/volume/volume_mixer.h"
#include "fake_audio.h"
#include "support/simulated_device.h"

namespace {

constexpr uint32_t Pair(uint32_t word)
{
    return word | (word << 16);
}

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

// The fake enumerator behind the seam; each case starts the thread's mixer over.
fakeaudio::Enumerator g_enumerator;
int g_factoryCalls = 0;
int g_factoryFailures = 0; // calls still to fail

HRESULT FakeFactory(IMMDeviceEnumerator** enumerator)
{
    ++g_factoryCalls;
    if (g_factoryFailures > 0) {
        --g_factoryFailures;
        *enumerator = nullptr;
        return REGDB_E_CLASSNOTREG;
    }
    *enumerator = &g_enumerator;
    return S_OK;
}

class EndpointMixer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_wave.IsOpen());
        m_wave.Reset(Pair(1000));
        g_enumerator = fakeaudio::Enumerator();
        g_factoryCalls = 0;
        g_factoryFailures = 0;
        m_a.master = 0.5f;
        m_b.master = 0.25f;
        SetDeviceEnumeratorFactory(FakeFactory);
        ForgetSystemMixer();
    }
    void TearDown() override
    {
        ForgetSystemMixer();
        SetDeviceEnumeratorFactory(nullptr);
    }

    static uint32_t ReadMapper()
    {
        uint32_t pair = 0xDEADBEEF;
        EXPECT_EQ(ReadDevicePair(VolumeDevice::Mapper, &pair), kMixerNoError);
        return pair;
    }

    // Polls the mixer (as the monitor does) until it reads the endpoint's
    // level; the look-up it waits for comes at most once a second.
    static bool ReadsSoon(uint32_t expected)
    {
        const ULONGLONG deadline = GetTickCount64() + 10000;
        while (GetTickCount64() < deadline) {
            uint32_t pair = 0;
            if (ReadDevicePair(VolumeDevice::Mapper, &pair) == kMixerNoError && pair == expected)
                return true;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        return false;
    }

    SimulatedDevice m_wave;
    fakeaudio::Endpoint m_a, m_b;
    fakeaudio::Device m_deviceA{&m_a}, m_deviceB{&m_b};
};

// Finding the device writes nothing, and a step is one write on the endpoint.
TEST_F(EndpointMixer, FirstLookUpWritesNothingAndAStepWritesOnce)
{
    g_enumerator.defaultDevice = &m_deviceA;
    PrepareSystemMixer();
    EXPECT_EQ(ReadMapper(), Pair(32768));
    EXPECT_EQ(m_a.Writes(), 0) << "a look-up must not write the level back";
    ASSERT_NE(g_enumerator.client, nullptr) << "no device notifications asked for";

    StepVolume(true);
    EXPECT_EQ(m_a.masterWrites, 1);
    EXPECT_EQ(m_a.channelWrites, 0);
    EXPECT_NEAR(m_a.master, 0.55f, 1e-4);
    EXPECT_EQ(m_wave.WriteCount(), 0);
    EXPECT_EQ(g_enumerator.lookUps, 1) << "no look-up on every call";
}

// A new default device, a device added to a machine that had none, or a
// device's state change: the next use looks again.
TEST_F(EndpointMixer, DeviceNotificationsBringTheEndpointInUse)
{
    g_enumerator.defaultDevice = &m_deviceA;
    EXPECT_EQ(ReadMapper(), Pair(32768));
    g_enumerator.defaultDevice = &m_deviceB;
    g_enumerator.client->OnDefaultDeviceChanged(eRender, eConsole, L"b");
    EXPECT_EQ(ReadMapper(), Pair(16384));

    // Started before the audio service: the wave-output volume stands in.
    g_enumerator.defaultDevice = nullptr;
    g_enumerator.client->OnDeviceRemoved(L"b");
    EXPECT_EQ(ReadMapper(), Pair(1000));
    g_enumerator.defaultDevice = &m_deviceA;
    g_enumerator.client->OnDeviceAdded(L"a");
    EXPECT_EQ(ReadMapper(), Pair(32768));

    g_enumerator.defaultDevice = &m_deviceB;
    g_enumerator.client->OnDeviceStateChanged(L"b", DEVICE_STATE_ACTIVE);
    EXPECT_EQ(ReadMapper(), Pair(16384));
    EXPECT_EQ(m_a.Writes() + m_b.Writes(), 0);
}

// The enumerator cannot be made at first (the audio service is not up): the
// mixer tries again, at most once a second, and then uses the endpoint.
TEST_F(EndpointMixer, EnumeratorThatFailsOnceIsTriedAgain)
{
    g_enumerator.defaultDevice = &m_deviceA;
    g_factoryFailures = 1;
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(ReadMapper(), Pair(1000)) << "the wave-output volume serves meanwhile";
    ASSERT_TRUE(ReadsSoon(Pair(32768))) << "the enumerator was never tried again";
    const ULONGLONG elapsedMs = GetTickCount64() - start;
    EXPECT_EQ(g_factoryCalls, 2);
    EXPECT_GE(elapsedMs + 50, 1000u) << "looked again sooner than a second";

    // No device yet: many reads within a second look up at most twice.
    ForgetSystemMixer();
    g_enumerator.defaultDevice = nullptr;
    g_enumerator.lookUps = 0;
    for (int i = 0; i < 50; ++i)
        ReadMapper();
    EXPECT_LE(g_enumerator.lookUps, 2);
}

// A failed read is not reported as silence while the device can be looked
// up again: the read is repeated on the device the system now names.
TEST_F(EndpointMixer, FailedReadLooksUpAgainBeforeReportingFailure)
{
    g_enumerator.defaultDevice = &m_deviceA;
    EXPECT_EQ(ReadMapper(), Pair(32768));
    m_a.failNextReads = 1;
    EXPECT_EQ(ReadMapper(), Pair(32768));
    EXPECT_EQ(g_enumerator.lookUps, 2);

    m_a.readFails = true;
    g_enumerator.defaultDevice = &m_deviceB; // the old device is gone, unannounced
    EXPECT_EQ(ReadMapper(), Pair(16384));

    m_b.readFails = true;
    uint32_t pair = 7;
    EXPECT_NE(ReadDevicePair(VolumeDevice::Mapper, &pair), kMixerNoError);
    EXPECT_EQ(pair, 7u);
}

// An endpoint that reads but refuses writes (Wine's does): the step goes to
// the wave-output volume instead of being lost, and so do the next ones until
// the devices change.
TEST_F(EndpointMixer, EndpointRefusingWritesFallsBackForTheStep)
{
    g_enumerator.defaultDevice = &m_deviceA;
    m_a.writeFails = true;
    EXPECT_EQ(WriteFirstDevicePair(Pair(5000)), kMixerNoError);
    EXPECT_EQ(m_wave.Pair(), Pair(5000));
    EXPECT_EQ(ReadMapper(), Pair(5000)) << "reads follow the writes to the fallback";
    EXPECT_EQ(WriteFirstDevicePair(Pair(6000)), kMixerNoError);
    EXPECT_EQ(m_wave.WriteCount(), 2);

    m_a.writeFails = false;
    g_enumerator.client->OnDeviceStateChanged(L"a", DEVICE_STATE_ACTIVE);
    EXPECT_EQ(WriteFirstDevicePair(Pair(65535)), kMixerNoError);
    EXPECT_FLOAT_EQ(m_a.master, 1.0f);
    EXPECT_EQ(m_wave.WriteCount(), 2);
}

} // namespace

// A thread that announces changes watches its endpoint's level: a change by
// anybody, or of the default device, posts its message; the watch moves with
// the device and is unregistered before the endpoint is let go. A thread
// without a listener watches nothing and keeps polling.
TEST_F(EndpointMixer, WatchesTheLevelWhereAChangeIsAnnounced)
{
    constexpr UINT kChanged = WM_APP + 7;
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    auto announced = [&] {
        MSG msg;
        return PeekMessageW(&msg, window, kChanged, kChanged, PM_REMOVE) != FALSE;
    };
    g_enumerator.defaultDevice = &m_deviceA;
    PrepareSystemMixer();
    EXPECT_EQ(m_a.callback, nullptr) << "a thread without a listener watches nothing";
    EXPECT_FALSE(SystemMixerAnnouncesChanges());

    SetMixerChangeListener(window, kChanged);
    EXPECT_EQ(ReadMapper(), Pair(32768));
    ASSERT_NE(m_a.callback, nullptr) << "no level watch registered";
    EXPECT_TRUE(SystemMixerAnnouncesChanges());
    EXPECT_FALSE(announced());
    m_a.AnnounceChange();
    EXPECT_TRUE(announced()) << "a level change was not announced";

    g_enumerator.defaultDevice = &m_deviceB;
    g_enumerator.client->OnDefaultDeviceChanged(eRender, eConsole, L"b");
    EXPECT_TRUE(announced()) << "a device change was not announced";
    EXPECT_EQ(ReadMapper(), Pair(16384));
    EXPECT_EQ(m_a.callback, nullptr) << "the old endpoint's watch stayed";
    ASSERT_NE(m_b.callback, nullptr) << "the watch did not move to the new endpoint";
    m_b.AnnounceChange();
    EXPECT_TRUE(announced());

    SetMixerChangeListener(nullptr, 0);
    EXPECT_EQ(m_b.callback, nullptr);
    EXPECT_EQ(m_a.releasesWhileWatched + m_b.releasesWhileWatched, 0) << "an endpoint let go while watched";
    ForgetSystemMixer();
    DestroyWindow(window);
}
