// A fake of the system's audio devices for the mixer's tests: an enumerator
// with one default playback device whose endpoint keeps a master scalar and
// per-channel balance, with failure switches and counts of every call that
// other programs would see as a volume change.
#pragma once

#include <windows.h>
#include <audioclient.h>
#include <audiopolicy.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include <atomic>
#include <string>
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

// One application's audio session on the device: its process, display name
// and level, and how often the level was written.
class Session final : public IAudioSessionControl2, public ISimpleAudioVolume {
public:
    Session(DWORD processId, std::wstring displayName, float level)
        : processId(processId), displayName(std::move(displayName)), level(level)
    {
    }
    DWORD processId;
    std::wstring displayName;
    float level;
    AudioSessionState state = AudioSessionStateActive;
    int writes = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (IsEqualIID(iid, __uuidof(ISimpleAudioVolume)))
            *object = static_cast<ISimpleAudioVolume*>(this);
        else if (IsEqualIID(iid, __uuidof(IAudioSessionControl2)) || IsEqualIID(iid, __uuidof(IAudioSessionControl)) ||
                 IsEqualIID(iid, __uuidof(IUnknown)))
            *object = static_cast<IAudioSessionControl2*>(this);
        else
            *object = nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE GetState(AudioSessionState* current) override
    {
        *current = state;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDisplayName(LPWSTR* name) override
    {
        const size_t bytes = (displayName.size() + 1) * sizeof(wchar_t);
        *name = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        if (!*name)
            return E_OUTOFMEMORY;
        CopyMemory(*name, displayName.c_str(), bytes);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetProcessId(DWORD* id) override
    {
        *id = processId;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMasterVolume(float* current) override
    {
        *current = level;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMasterVolume(float wanted, LPCGUID) override
    {
        if (wanted < 0.0f || wanted > 1.0f)
            return E_INVALIDARG;
        level = wanted;
        ++writes;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetDisplayName(LPCWSTR, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIconPath(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetIconPath(LPCWSTR, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetGroupingParam(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetGroupingParam(LPCGUID, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterAudioSessionNotification(IAudioSessionEvents*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterAudioSessionNotification(IAudioSessionEvents*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSessionIdentifier(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSessionInstanceIdentifier(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsSystemSoundsSession() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE SetDuckingPreference(WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMute(WINBOOL, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMute(WINBOOL*) override { return E_NOTIMPL; }
};

// The device's session manager, which is its own session list.
class Sessions final : public IAudioSessionManager2, public IAudioSessionEnumerator {
public:
    std::vector<Session*> list;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE GetSessionEnumerator(IAudioSessionEnumerator** sessions) override
    {
        *sessions = this;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCount(int* count) override
    {
        *count = static_cast<int>(list.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSession(int index, IAudioSessionControl** session) override
    {
        if (index < 0 || index >= static_cast<int>(list.size()))
            return E_INVALIDARG;
        *session = list[static_cast<size_t>(index)];
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetAudioSessionControl(LPCGUID, DWORD, IAudioSessionControl**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetSimpleAudioVolume(LPCGUID, DWORD, ISimpleAudioVolume**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterSessionNotification(IAudioSessionNotification*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterSessionNotification(IAudioSessionNotification*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterDuckNotification(LPCWSTR, IAudioVolumeDuckNotification*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE UnregisterDuckNotification(IAudioVolumeDuckNotification*) override { return E_NOTIMPL; }
};

// A playback device that hands out its endpoint, and its sessions if it has any.
class Device final : public IMMDevice {
public:
    explicit Device(Endpoint* endpoint) : endpoint(endpoint) {}
    Endpoint* endpoint;
    Sessions* sessions = nullptr;
    int activations = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Activate(REFIID iid, DWORD, PROPVARIANT*, void** object) override
    {
        if (IsEqualIID(iid, __uuidof(IAudioSessionManager2))) {
            *object = sessions ? static_cast<IAudioSessionManager2*>(sessions) : nullptr;
            return sessions ? S_OK : E_NOINTERFACE;
        }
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
