// A fake of the system's audio devices for the mixer's tests: an enumerator
// with one default playback device whose endpoint keeps a master scalar and
// per-channel balance, with failure switches and counts of every call that
// other programs would see as a volume change.
#pragma once

#include <windows.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include <atomic>
#include <vector>

namespace fakeaudio {

// Keeps each channel at master x its own balance, as a real endpoint does.
class Endpoint final : public IAudioEndpointVolume {
public:
    explicit Endpoint(std::vector<float> balance = {1.0f, 1.0f}) : balance(std::move(balance)) {}

    std::vector<float> balance;
    float master = 0.0f;
    bool readFails = false;
    int failNextReads = 0; // then reads work again
    bool writeFails = false;
    int reads = 0;
    int masterWrites = 0;
    int channelWrites = 0;
    // A slow or hanging endpoint: every master write first waits for the
    // gate, if there is one, then takes this long.
    HANDLE writeGate = nullptr;
    std::atomic<DWORD> writeDelayMs{0};
    // For another thread's writes: begun, and finished (each level kept).
    std::atomic<int> writesBegun{0};
    std::atomic<int> writesDone{0};
    std::vector<float> masterHistory;

    float Channel(UINT i) const { return master * balance[i]; }
    UINT Channels() const { return static_cast<UINT>(balance.size()); }
    int Writes() const { return masterWrites + channelWrites; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        if (callback)
            ++releasesWhileWatched;
        return 1;
    }

    // The level watch registered, holding a reference as the system does,
    // and how often the endpoint was let go while it was still registered.
    IAudioEndpointVolumeCallback* callback = nullptr;
    int releasesWhileWatched = 0;
    // Another program changed the level: the watch hears of it.
    void AnnounceChange()
    {
        if (callback)
            callback->OnNotify(nullptr);
    }

    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(FLOAT* level) override
    {
        ++reads;
        if (readFails || failNextReads > 0) {
            if (failNextReads > 0)
                --failNextReads;
            return E_FAIL;
        }
        *level = master;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(FLOAT level, LPCGUID) override
    {
        ++writesBegun;
        if (writeGate)
            WaitForSingleObject(writeGate, INFINITE);
        if (const DWORD delay = writeDelayMs.load())
            Sleep(delay);
        // Wine's endpoint answers every setter so.
        if (writeFails)
            return E_NOTIMPL;
        if (level < 0.0f || level > 1.0f)
            return E_INVALIDARG;
        master = level;
        ++masterWrites;
        masterHistory.push_back(level);
        ++writesDone;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetChannelCount(UINT* count) override
    {
        *count = Channels();
        return S_OK;
    }
    // A channel set on its own moves that channel's balance, the master stays.
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT channel, FLOAT level, LPCGUID) override
    {
        if (writeFails)
            return E_NOTIMPL;
        if (channel >= Channels() || level < 0.0f || level > 1.0f)
            return E_INVALIDARG;
        ++channelWrites;
        channelLevels.resize(Channels());
        channelLevels[channel] = level;
        return S_OK;
    }
    std::vector<float> channelLevels;

    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT, FLOAT, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(FLOAT, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(FLOAT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT, FLOAT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT, FLOAT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterControlChangeNotify(IAudioEndpointVolumeCallback* c) override
    {
        if (!c || callback)
            return E_INVALIDARG;
        c->AddRef();
        callback = c;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UnregisterControlChangeNotify(IAudioEndpointVolumeCallback* c) override
    {
        if (!c || c != callback)
            return E_INVALIDARG;
        callback = nullptr;
        c->Release();
        return S_OK;
    }
    // The mute switch; another program's change is announced like a level's.
    std::atomic<bool> muted{false};
    std::atomic<int> muteWrites{0};
    HRESULT STDMETHODCALLTYPE SetMute(WINBOOL mute, LPCGUID) override
    {
        if (writeFails)
            return E_NOTIMPL;
        muted = mute != FALSE;
        ++muteWrites;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMute(WINBOOL* mute) override
    {
        if (readFails)
            return E_FAIL;
        *mute = muted ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetVolumeStepInfo(UINT*, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VolumeStepUp(LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VolumeStepDown(LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolumeRange(FLOAT*, FLOAT*, FLOAT*) override { return E_NOTIMPL; }
};

// A playback device that hands out its endpoint.
class Device final : public IMMDevice {
public:
    explicit Device(Endpoint* endpoint) : endpoint(endpoint) {}
    Endpoint* endpoint;
    int activations = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Activate(REFIID, DWORD, PROPVARIANT*, void** object) override
    {
        ++activations;
        *object = static_cast<IAudioEndpointVolume*>(endpoint);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD, IPropertyStore**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetId(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetState(DWORD* state) override
    {
        *state = DEVICE_STATE_ACTIVE;
        return S_OK;
    }
};

// The enumerator: its default device can be switched or taken away, and the
// notification client it was given can be told about it.
class Enumerator final : public IMMDeviceEnumerator {
public:
    Device* defaultDevice = nullptr;
    IMMNotificationClient* client = nullptr;
    int lookUps = 0;
    // A slow audio service: every look-up takes this long. Set from another
    // thread (volatile, not atomic: the enumerator stays assignable).
    volatile DWORD lookUpDelayMs = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow, DWORD, IMMDeviceCollection**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow, ERole, IMMDevice** device) override
    {
        ++lookUps;
        if (const DWORD delay = lookUpDelayMs)
            Sleep(delay);
        *device = defaultDevice;
        return defaultDevice ? S_OK : HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    }
    HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR, IMMDevice**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterEndpointNotificationCallback(IMMNotificationClient* c) override
    {
        client = c;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UnregisterEndpointNotificationCallback(IMMNotificationClient* c) override
    {
        if (client == c)
            client = nullptr;
        return S_OK;
    }
};

} // namespace fakeaudio
