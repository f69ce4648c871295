#include "windows/volume/system_mixer.h"

#include <windows.h>
#include <mmsystem.h>
#include <endpointvolume.h>

#include <atomic>

#include "core/input/key_state.h"
#include "core/volume/volume_mixer.h"
#include "windows/handles/handle_owners.h"
#include "windows/handles/system_library.h"
#include "windows/volume/endpoint_volume.h"

namespace {

constexpr CLSID kClsidDeviceEnumerator = {0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};
constexpr IID kIidDeviceEnumerator = {0xA95664D2, 0x9614, 0x4F35, {0xA7, 0x46, 0xDE, 0x8D, 0xB6, 0x36, 0x17, 0xE6}};
constexpr IID kIidEndpointVolume = {0x5CDF2C82, 0x841E, 0x4546, {0x97, 0x22, 0x0C, 0xF7, 0x40, 0x78, 0x22, 0x9A}};
constexpr IID kIidNotificationClient = {0x7991EEC9, 0x7E89, 0x4D85, {0x83, 0x90, 0x6C, 0x70, 0x3C, 0xEC, 0x60, 0xC0}};
constexpr IID kIidVolumeCallback = {0x657804FA, 0xD6AD, 0x4496, {0x8A, 0x60, 0x35, 0x27, 0x52, 0xAF, 0x4F, 0x89}};
constexpr IID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// While a thread has no endpoint it looks again at most this often.
constexpr uint32_t kLookUpIntervalMs = 1000;

HRESULT CreateSystemEnumerator(IMMDeviceEnumerator** enumerator)
{
    return CoCreateInstance(kClsidDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER, kIidDeviceEnumerator,
                            reinterpret_cast<void**>(enumerator));
}

std::atomic<DeviceEnumeratorFactory> s_factory{&CreateSystemEnumerator};

// Tells the owning thread that the devices changed. The system calls it on a
// thread of its own, so it only raises a flag.
// Where a thread's mixer announces the changes the system reports: a window
// and the message posted to it, or none. Read on the system's threads.
struct ChangeListener {
    std::atomic<HWND> window{nullptr};
    std::atomic<UINT> message{0};

    void Announce() const
    {
        if (HWND target = window.load())
            PostMessageW(target, message.load(), 0, 0);
    }
};

class DeviceWatch final : public IMMNotificationClient {
public:
    explicit DeviceWatch(const ChangeListener& listener) : m_listener(listener) {}
    // Starts raised: the first use looks up the device.
    std::atomic<bool> changed{true};

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (IsEqualIID(iid, kIidUnknown) || IsEqualIID(iid, kIidNotificationClient)) {
            *object = static_cast<IMMNotificationClient*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives as long as its thread's mixer, which unregisters it first.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override
    {
        if (flow == eRender && role == eConsole) {
            changed = true;
            m_listener.Announce();
        }
        return S_OK;
    }
    // A machine that starts before its audio service, or a device plugged in
    // later: the endpoint may be there now.
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override
    {
        changed = true;
        m_listener.Announce();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override
    {
        changed = true;
        m_listener.Announce();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override
    {
        changed = true;
        m_listener.Announce();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

private:
    const ChangeListener& m_listener;
};

// Tells the listener of every change of the endpoint's level, whoever made
// it. The system calls it on a thread of its own and may hold a reference
// after the unregistering returns, so it lives by its reference count.
class VolumeWatch final : public IAudioEndpointVolumeCallback {
public:
    // The listener is copied: a late call may come after the mixer has gone.
    VolumeWatch(HWND window, UINT message) : m_window(window), m_message(message) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (IsEqualIID(iid, kIidUnknown) || IsEqualIID(iid, kIidVolumeCallback)) {
            *object = static_cast<IAudioEndpointVolumeCallback*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE OnNotify(PAUDIO_VOLUME_NOTIFICATION_DATA) override
    {
        if (m_live.load())
            PostMessageW(m_window, m_message, 0, 0);
        return S_OK;
    }
    // Unregistered: a call still under way on the system's thread says nothing.
    void Silence() { m_live = false; }

private:
    ~VolumeWatch() = default;
    std::atomic<ULONG> m_references{1};
    std::atomic<bool> m_live{true};
    const HWND m_window;
    const UINT m_message;
};

class ComApartment {
public:
    ComApartment() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment()
    {
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT m_result; // another model already chosen on this thread serves as well
};

// Each thread that reads or steps has its own apartment and its own
// interfaces, so no interface pointer crosses apartments. Members are
// released in reverse order, the apartment last.
class ThreadMixer {
public:
    ~ThreadMixer() { Forget(); }

    // The endpoint to use now, or null for the wave-output fallback. Looked up
    // again when the devices changed or a call on it failed, and while there
    // is none at most once a second: never on every call, since the trailer
    // window reads twenty times a second.
    IAudioEndpointVolume* Endpoint()
    {
        if (m_watch.changed.exchange(false))
            LookUp();
        else if (!m_endpoint && !m_refusedWrites && TickCountMs() - m_lastLookUp >= kLookUpIntervalMs)
            LookUp();
        return m_endpoint.get();
    }

    // A call on the endpoint failed: looks the device up again at once and
    // says whether there is an endpoint to try once more.
    IAudioEndpointVolume* LookUpAfterFailure()
    {
        m_watch.changed = false;
        LookUp();
        return m_endpoint.get();
    }

    // An endpoint that answers reads but refuses writes is of no use for
    // stepping: the wave-output volume serves until the system reports a
    // device change.
    void EndpointRefusedWrite()
    {
        ReleaseEndpoint();
        m_refusedWrites = true;
    }

    bool HasEndpoint() const { return m_endpoint.get() != nullptr; }
    // Both watches stand: every change will be announced, no poll is needed.
    bool AnnouncesChanges() const { return m_watching && m_volumeWatch.get() != nullptr; }

    void SetListener(HWND window, UINT message)
    {
        m_listener.message = message;
        m_listener.window = window;
        // Registered at the next look-up, which comes at once.
        ReleaseEndpoint();
        m_watch.changed = true;
    }

    void Forget()
    {
        ReleaseEndpoint();
        if (m_watching)
            m_enumerator->UnregisterEndpointNotificationCallback(&m_watch);
        m_watching = false;
        m_enumerator.reset();
        m_refusedWrites = false;
        m_watch.changed = true;
    }

private:
    // The level watch is unregistered before the endpoint goes.
    void ReleaseEndpoint()
    {
        if (m_volumeWatch) {
            m_volumeWatch->Silence();
            if (m_endpoint)
                m_endpoint->UnregisterControlChangeNotify(m_volumeWatch.get());
            m_volumeWatch.reset();
        }
        m_endpoint.reset();
    }

    void LookUp()
    {
        m_lastLookUp = TickCountMs();
        ReleaseEndpoint();
        if (!m_enumerator) {
            // Tried again at the next look-up when it fails: the audio
            // service may not be up yet.
            if (FAILED(s_factory.load()(m_enumerator.put())) || !m_enumerator)
                return;
            m_watching = SUCCEEDED(m_enumerator->RegisterEndpointNotificationCallback(&m_watch));
        }
        m_refusedWrites = false;
        ComPtr<IMMDevice> device;
        if (FAILED(m_enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.put())) || !device)
            return;
        ComPtr<IAudioEndpointVolume> endpoint;
        if (FAILED(device->Activate(kIidEndpointVolume, CLSCTX_INPROC_SERVER, nullptr, endpoint.put_void())))
            return;
        // Taken on its word, with no write to test it: a test write would
        // announce a volume change to every program and could lose a step.
        m_endpoint = std::move(endpoint);
        // Only a thread that announces changes watches the level; without the
        // watch its owner keeps polling.
        if (HWND window = m_listener.window.load()) {
            ComPtr<VolumeWatch> watch(new VolumeWatch(window, m_listener.message.load()));
            if (SUCCEEDED(m_endpoint->RegisterControlChangeNotify(watch.get())))
                m_volumeWatch = std::move(watch);
        }
    }

    ComApartment m_apartment;
    ComPtr<IMMDeviceEnumerator> m_enumerator;
    ChangeListener m_listener;
    DeviceWatch m_watch{m_listener};
    bool m_watching = false;
    bool m_refusedWrites = false;
    uint32_t m_lastLookUp = 0;
    ComPtr<IAudioEndpointVolume> m_endpoint;
    ComPtr<VolumeWatch> m_volumeWatch; // registered on m_endpoint
};

ThreadMixer& CurrentThreadMixer()
{
    thread_local ThreadMixer mixer;
    return mixer;
}

// The wave-output volume, from the system folder's winmm.dll (not imported:
// see system_library.h). Looked up once, on first use.
struct WaveOut {
    MMRESULT(WINAPI* getVolume)(HWAVEOUT, LPDWORD) = nullptr;
    MMRESULT(WINAPI* setVolume)(HWAVEOUT, DWORD) = nullptr;
};

const WaveOut& SystemWaveOut()
{
    static const WaveOut waveOut = [] {
        WaveOut loaded;
        loaded.getVolume = SystemFunction<decltype(loaded.getVolume)>(L"winmm.dll", "waveOutGetVolume");
        loaded.setVolume = SystemFunction<decltype(loaded.setVolume)>(L"winmm.dll", "waveOutSetVolume");
        return loaded;
    }();
    return waveOut;
}

// Device identifiers travel in the handle parameter.
HWAVEOUT WaveDevice(VolumeDevice device)
{
    const UINT id = device == VolumeDevice::Mapper ? WAVE_MAPPER : 0;
    return reinterpret_cast<HWAVEOUT>(static_cast<UINT_PTR>(id));
}

} // namespace

void PrepareSystemMixer()
{
    CurrentThreadMixer().Endpoint();
}

void SetDeviceEnumeratorFactory(DeviceEnumeratorFactory factory)
{
    s_factory = factory ? factory : &CreateSystemEnumerator;
}

HRESULT CreateDeviceEnumerator(IMMDeviceEnumerator** enumerator)
{
    return s_factory.load()(enumerator);
}

bool SystemMixerHasEndpoint()
{
    return CurrentThreadMixer().HasEndpoint();
}

void SetMixerChangeListener(HWND window, UINT message)
{
    CurrentThreadMixer().SetListener(window, message);
}

bool SystemMixerAnnouncesChanges()
{
    return CurrentThreadMixer().AnnouncesChanges();
}

void ForgetSystemMixer()
{
    CurrentThreadMixer().Forget();
}

unsigned ReadDevicePair(VolumeDevice device, uint32_t* pair)
{
    ThreadMixer& mixer = CurrentThreadMixer();
    if (IAudioEndpointVolume* endpoint = mixer.Endpoint()) {
        if (ReadEndpointPair(endpoint, pair) == kMixerNoError)
            return kMixerNoError;
        // A failed read is not silence: look the device up and read once more
        // before the engine sees a failure.
        endpoint = mixer.LookUpAfterFailure();
        if (!endpoint)
            return kMixerError;
        return ReadEndpointPair(endpoint, pair);
    }
    const WaveOut& waveOut = SystemWaveOut();
    if (!waveOut.getVolume)
        return kMixerError;
    DWORD value = 0;
    const MMRESULT result = waveOut.getVolume(WaveDevice(device), &value);
    if (result == MMSYSERR_NOERROR)
        *pair = value;
    return result;
}

unsigned WriteFirstDevicePair(uint32_t pair)
{
    ThreadMixer& mixer = CurrentThreadMixer();
    if (IAudioEndpointVolume* endpoint = mixer.Endpoint()) {
        if (WriteEndpointPair(endpoint, pair) == kMixerNoError)
            return kMixerNoError;
        endpoint = mixer.LookUpAfterFailure();
        if (endpoint && WriteEndpointPair(endpoint, pair) == kMixerNoError)
            return kMixerNoError;
        // The endpoint reads but will not be written: this step and the next
        // ones go to the wave-output volume instead of being lost.
        mixer.EndpointRefusedWrite();
    }
    const WaveOut& waveOut = SystemWaveOut();
    return waveOut.setVolume ? waveOut.setVolume(WaveDevice(VolumeDevice::First), pair) : kMixerError;
}

// Windows volumes stop at full: a reading is the pair's left word, muted as
// the endpoint says (never with the wave-output fallback). A mute switch that
// cannot be read counts as off rather than failing the level.
unsigned ReadDeviceLevel(VolumeDevice device, DeviceLevel* level)
{
    uint32_t pair = 0;
    const unsigned result = ReadDevicePair(device, &pair);
    if (result != kMixerNoError)
        return result;
    BOOL muted = FALSE;
    if (IAudioEndpointVolume* endpoint = CurrentThreadMixer().Endpoint())
        if (FAILED(endpoint->GetMute(&muted)))
            muted = FALSE;
    *level = DeviceLevel{pair & 0xFFFFu, muted != FALSE};
    return result;
}

bool SystemMixerCanMute()
{
    return CurrentThreadMixer().Endpoint() != nullptr;
}

bool ToggleSystemMute()
{
    IAudioEndpointVolume* endpoint = CurrentThreadMixer().Endpoint();
    BOOL muted = FALSE;
    if (!endpoint)
        return false;
    if (FAILED(endpoint->GetMute(&muted))) {
        // A failed call is worth one fresh look-up, as for a step.
        endpoint = CurrentThreadMixer().LookUpAfterFailure();
        if (!endpoint || FAILED(endpoint->GetMute(&muted)))
            return false;
    }
    return SUCCEEDED(endpoint->SetMute(muted ? FALSE : TRUE, nullptr));
}

// Never asked here, since no reading goes above full; a level is both words.
unsigned WriteFirstDeviceLevel(uint32_t left)
{
    const uint32_t word = left > 0xFFFFu ? 0xFFFFu : left;
    return WriteFirstDevicePair(word | (word << 16));
}
