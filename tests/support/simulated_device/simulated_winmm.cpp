// winmm.dll of the tests: a wave-output volume that lives in a named section
// instead of a sound card, so that Wine (which has none) has a device to step.
// Building winmm itself: its functions are defined here, not imported.
#define _WINMM_
#include <windows.h>
#include <mmsystem.h>

#include "device_state.h"

namespace {

simdev::DeviceState* g_state = nullptr;
HANDLE g_section = nullptr;

// Opened lazily: DllMain must not create kernel objects it might wait on.
simdev::DeviceState* State()
{
    if (g_state)
        return g_state;
    HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(simdev::DeviceState), simdev::kSectionName);
    if (!section)
        return nullptr;
    void* view = MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(simdev::DeviceState));
    if (!view) {
        CloseHandle(section);
        return nullptr;
    }
    if (InterlockedCompareExchangePointer(reinterpret_cast<void* volatile*>(&g_state), view, nullptr)) {
        // Another thread won the race; keep its view.
        UnmapViewOfFile(view);
        CloseHandle(section);
    } else {
        g_section = section;
    }
    return g_state;
}

enum class Identity { Mapper, First, Unknown };

// Device identifiers arrive as handles; only their low 32 bits count, so both
// zero- and sign-extended forms of WAVE_MAPPER are the mapper.
Identity IdentityOf(HWAVEOUT device)
{
    const UINT id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(device));
    if (id == WAVE_MAPPER)
        return Identity::Mapper;
    return id == 0 ? Identity::First : Identity::Unknown;
}

} // namespace

extern "C" MMRESULT WINAPI waveOutGetVolume(HWAVEOUT device, LPDWORD volume)
{
    simdev::DeviceState* state = State();
    const Identity identity = IdentityOf(device);
    if (!state || identity == Identity::Unknown)
        return MMSYSERR_BADDEVICEID;
    if (!volume)
        return MMSYSERR_INVALPARAM;
    const volatile LONG& fails = identity == Identity::Mapper ? state->mapperReadFails : state->deviceReadFails;
    if (fails != 0)
        return MMSYSERR_INVALHANDLE;
    *volume = static_cast<DWORD>(state->pair);
    return MMSYSERR_NOERROR;
}

extern "C" MMRESULT WINAPI waveOutSetVolume(HWAVEOUT device, DWORD volume)
{
    simdev::DeviceState* state = State();
    if (!state || IdentityOf(device) == Identity::Unknown)
        return MMSYSERR_BADDEVICEID;
    if (state->deviceWriteFails != 0)
        return MMSYSERR_INVALHANDLE;
    InterlockedExchange(&state->pair, static_cast<LONG>(volume));
    InterlockedIncrement(&state->writeCount);
    return MMSYSERR_NOERROR;
}

// One output device, for anyone who counts them before asking its volume.
extern "C" UINT WINAPI waveOutGetNumDevs()
{
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    // At process end (reserved non-null) the system reclaims the view itself.
    if (reason == DLL_PROCESS_DETACH && !reserved && g_state) {
        UnmapViewOfFile(g_state);
        CloseHandle(g_section);
    }
    return TRUE;
}
