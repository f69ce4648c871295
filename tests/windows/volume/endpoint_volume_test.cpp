// The endpoint master volume seen as a device volume pair, against a fake
// endpoint with a settable channel count and failure switches.
#include "windows/volume/endpoint_volume.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/volume/volume_mixer.h"

namespace {

// Keeps each channel at master x its own balance, as a real endpoint does,
// and counts calls to the per-channel setters the mixer must never need.
class FakeEndpoint final : public IAudioEndpointVolume {
public:
    // Each index into m_balance is one channel, so the vector's length is the endpoint's channel
    // count.
    explicit FakeEndpoint(std::vector<float> balance) : m_balance(std::move(balance)) {}

    float master = 0.0f;
    bool readFails = false;
    bool writeFails = false;
    int masterWrites = 0;
    // Counts calls to both per-channel setters, even though they fail, so a test can prove the
    // mixer never calls either of them.
    int channelWrites = 0;

    float Channel(UINT i) const { return master * m_balance[i]; }
    UINT Channels() const { return static_cast<UINT>(m_balance.size()); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The fake lives on the stack, so these reference counts are fixed values and never free
    // anything.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(FLOAT* level) override
    {
        if (readFails)
            return E_FAIL;
        *level = master;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(FLOAT level, LPCGUID) override
    {
        // Wine's endpoint answers every setter so.
        if (writeFails)
            return E_NOTIMPL;
        // An out-of-range level is refused before the master or the write count changes.
        if (level < 0.0f || level > 1.0f)
            return E_INVALIDARG;
        master = level;
        // Only accepted writes are counted, so a refused or failed write leaves masterWrites
        // unchanged.
        ++masterWrites;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetChannelCount(UINT* count) override
    {
        *count = Channels();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT, FLOAT, LPCGUID) override
    {
        ++channelWrites;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT, FLOAT, LPCGUID) override
    {
        ++channelWrites;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(FLOAT, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(FLOAT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT, FLOAT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT, FLOAT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterControlChangeNotify(IAudioEndpointVolumeCallback*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterControlChangeNotify(IAudioEndpointVolumeCallback*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMute(WINBOOL, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMute(WINBOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolumeStepInfo(UINT*, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VolumeStepUp(LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VolumeStepDown(LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolumeRange(FLOAT*, FLOAT*, FLOAT*) override { return E_NOTIMPL; }

private:
    std::vector<float> m_balance;
};

// A value no read should produce: if the pair still holds it after a failed read, nothing was
// written to it.
constexpr uint32_t kUntouched = 0xDEADBEEF;

struct ReadCase {
    float master;
    uint16_t word;
};

TEST(EndpointVolume, MasterScalarReadsAsBothWords)
{
    // Each word is the master times 65535, rounded to nearest. For example, 0.75 gives 49151.25,
    // so 49151; 0.5 gives 32767.5, so 32768; 1e-6 gives about 0.07, so 0.
    const ReadCase cases[] = {{0.0f, 0}, {1.0f, 65535}, {0.5f, 32768}, {0.75f, 49151}, {0.1f, 6554}, {1e-6f, 0}};
    FakeEndpoint endpoint({1.0f, 1.0f});
    for (const ReadCase& c : cases) {
        endpoint.master = c.master;
        uint32_t pair = kUntouched;
        ASSERT_EQ(ReadEndpointPair(&endpoint, &pair), kMixerNoError) << c.master;
        // The pair holds the word in its low half and the same word again in its high half.
        EXPECT_EQ(pair, c.word | (static_cast<uint32_t>(c.word) << 16)) << c.master;
    }
}

// Mono, stereo with a balance and 5.1: a written pair moves the master alone,
// every channel alike, and reads back exactly, word for word.
TEST(EndpointVolume, WrittenLeftWordSetsTheMasterAndReadsBack)
{
    // Mono, stereo with the right channel at half, and six channels with the last two at 0.8.
    const std::vector<std::vector<float>> layouts = {{1.0f}, {1.0f, 0.5f}, {1.0f, 1.0f, 1.0f, 1.0f, 0.8f, 0.8f}};
    for (const std::vector<float>& balance : layouts) {
        FakeEndpoint endpoint(balance);
        // All 65536 words are written. The right word 65535 - word can never equal the left word,
        // because that would need 2 x word = 65535, which is odd.
        for (uint32_t word = 0; word <= 65535; ++word) {
            // The right word never counts: the balance is the endpoint's.
            ASSERT_EQ(WriteEndpointPair(&endpoint, word | ((65535 - word) << 16)), kMixerNoError);
            uint32_t pair = kUntouched;
            ASSERT_EQ(ReadEndpointPair(&endpoint, &pair), kMixerNoError);
            // Every written word must read back unchanged, so the write and the read must round to
            // the same word.
            ASSERT_EQ(pair, word | (word << 16)) << balance.size() << " channels";
        }
        // The loop ends on word 65535, so the master is 1 and each channel sits at its own
        // balance, untouched by any write.
        EXPECT_FLOAT_EQ(endpoint.master, 1.0f);
        for (UINT i = 0; i < endpoint.Channels(); ++i)
            EXPECT_FLOAT_EQ(endpoint.Channel(i), balance[i]);
        EXPECT_EQ(endpoint.channelWrites, 0);
    }
}

// The fake's master is 0.25 throughout, so any change to it would show a write that should have
// failed.
TEST(EndpointVolume, FailuresAreReportedAndLeaveThePair)
{
    FakeEndpoint endpoint({1.0f, 1.0f});
    endpoint.master = 0.25f;

    endpoint.readFails = true;
    uint32_t pair = kUntouched;
    EXPECT_NE(ReadEndpointPair(&endpoint, &pair), kMixerNoError);
    EXPECT_EQ(pair, kUntouched);
    // The write probe fails when the level cannot be read, since it writes back the level it read.
    EXPECT_FALSE(EndpointAcceptsWrites(&endpoint));

    endpoint.readFails = false;
    endpoint.writeFails = true;
    // 65535 here is a left word of 65535 and a right word of 0. The write is refused and the
    // master keeps 0.25.
    EXPECT_NE(WriteEndpointPair(&endpoint, 65535), kMixerNoError);
    EXPECT_FALSE(EndpointAcceptsWrites(&endpoint));
    EXPECT_FLOAT_EQ(endpoint.master, 0.25f);
}

// The probe writes the current level back, which costs one master write but leaves the level at
// 0.3.
TEST(EndpointVolume, ProbeWritesTheSameLevelBack)
{
    FakeEndpoint endpoint({1.0f, 1.0f});
    endpoint.master = 0.3f;
    EXPECT_TRUE(EndpointAcceptsWrites(&endpoint));
    EXPECT_EQ(endpoint.masterWrites, 1);
    EXPECT_FLOAT_EQ(endpoint.master, 0.3f);
}

} // namespace
