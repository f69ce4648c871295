// A wtsapi32.dll that marks its loading; its session notifications do nothing.
#include "marker.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        LeaveMarker(self);
    return TRUE;
}

extern "C" BOOL WINAPI WTSRegisterSessionNotification(HWND, DWORD)
{
    return TRUE;
}

extern "C" BOOL WINAPI WTSUnRegisterSessionNotification(HWND)
{
    return TRUE;
}
