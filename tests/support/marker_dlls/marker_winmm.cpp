// A winmm.dll that marks its loading and has no device: the functions Sonaro
// would take from the real one, each failing.
#include "marker.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        LeaveMarker(self);
    return TRUE;
}

extern "C" UINT WINAPI waveOutGetVolume(void*, DWORD*)
{
    return 1; // MMSYSERR_ERROR
}

extern "C" UINT WINAPI waveOutSetVolume(void*, DWORD)
{
    return 1;
}
