#include "windows/volume/system_mixer.h"

#include <windows.h>
#include <mmsystem.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include <atomic>

#include "core/volume/volume_mixer.h"
#include "windows/handles/handle_owners.h"
#include "windows/volume/endpoint_volume.h"

namespace {

constexpr CLSID kClsidDeviceEnumerator = {0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};
constexpr IID kIidDeviceEnumerator = {0xA95664D2, 0x9614, 0x4F35, {0xA7, 0x46, 0xDE, 0x8D, 0xB6, 0x36, 0x17, 0xE6}};
constexpr IID kIidEndpointVolume = {0x5CDF2C82, 0x841E, 0x4546, {0x97, 0x22, 0x0C, 0xF7, 0x40, 0x78, 0x22, 0x9A}};
constexpr IID kIidNotificationClient = {0x7991EEC9, 0x7E89, 0x4D85, {0x83, 0x90, 0x6C, 0x70, 0x3C, 0xEC, 0x60, 0xC0}};
constexpr IID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Tells the owning thread that the default playback device changed. The
// system calls it on a thread of its own, so it only raises a flag.
class DefaultDeviceWatch final : public IMMNotificationClient {
public:
    // Starts raised: the first use finds the device.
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
        if (flow == eRender && role == eConsole)
            changed = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }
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
    ~ThreadMixer()
    {
        if (m_watching)
            m_enumerator->UnregisterEndpointNotificationCallback(&m_watch);
    }

    // The endpoint to use now, or null for the wave-output fallback. The
    // device is looked up again only when it changed or a call on it failed,
    // never on every call: the trailer window reads twenty times a second.
    IAudioEndpointVolume* Endpoint()
    {
        if (m_watch.changed.exchange(false))
            Resolve();
        return m_endpoint.get();
    }

    void EndpointFailed() { m_watch.changed = true; }

private:
    void Resolve()
    {
        m_endpoint.reset();
        if (!m_enumerator) {
            if (FAILED(CoCreateInstance(kClsidDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER,
                                        kIidDeviceEnumerator, m_enumerator.put_void())))
                return;
            m_watching = SUCCEEDED(m_enumerator->RegisterEndpointNotificationCallback(&m_watch));
        }
        ComPtr<IMMDevice> device;
        if (FAILED(m_enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.put())))
            return;
        ComPtr<IAudioEndpointVolume> endpoint;
        if (FAILED(device->Activate(kIidEndpointVolume, CLSCTX_INPROC_SERVER, nullptr, endpoint.put_void())))
            return;
        if (EndpointAcceptsWrites(endpoint.get()))
            m_endpoint = std::move(endpoint);
    }

    ComApartment m_apartment;
    ComPtr<IMMDeviceEnumerator> m_enumerator;
    DefaultDeviceWatch m_watch;
    bool m_watching = false;
    ComPtr<IAudioEndpointVolume> m_endpoint;
};

ThreadMixer& CurrentThreadMixer()
{
    thread_local ThreadMixer mixer;
    return mixer;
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

unsigned ReadDevicePair(VolumeDevice device, uint32_t* pair)
{
    ThreadMixer& mixer = CurrentThreadMixer();
    if (IAudioEndpointVolume* endpoint = mixer.Endpoint()) {
        const unsigned result = ReadEndpointPair(endpoint, pair);
        if (result != kMixerNoError)
            mixer.EndpointFailed();
        return result;
    }
    DWORD value = 0;
    const MMRESULT result = waveOutGetVolume(WaveDevice(device), &value);
    if (result == MMSYSERR_NOERROR)
        *pair = value;
    return result;
}

unsigned WriteFirstDevicePair(uint32_t pair)
{
    ThreadMixer& mixer = CurrentThreadMixer();
    if (IAudioEndpointVolume* endpoint = mixer.Endpoint()) {
        const unsigned result = WriteEndpointPair(endpoint, pair);
        if (result != kMixerNoError)
            mixer.EndpointFailed();
        return result;
    }
    return waveOutSetVolume(WaveDevice(VolumeDevice::First), pair);
}
