#include "windows/input/hook_thread.h"

#include "core/input/wheel_trigger.h"
#include "core/volume/volume_control.h"
#include "windows/outside/components.h"
#include "windows/volume/system_mixer.h"

DWORD WINAPI HookThreadProc(LPVOID)
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    // Find the output device now, so that the first wheel step does not pay
    // for it inside the hook: the system drops a hook that answers too slowly.
    PrepareSystemMixer();
    // Held for the life of the process; the system removes the hook with it.
    SetWindowsHookExW(WH_MOUSE_LL, SN_MouseHookProc, g_core.GetInstance(), 0);
    HWND nullWindow = CreateWindowExW(0, L"Static", L"SonaroNullWindow", WS_DISABLED, 0, 0, 1, 1,
                                      nullptr, nullptr, g_core.GetInstance(), nullptr);
    MSG msg;
    for (;;) {
        const BOOL result = GetMessageW(&msg, nullWindow, 0, 0);
        if (result == 0)
            return 0;
        if (result == -1) {
            // A close request to every top-level window destroys the filter
            // window too; every wait would then fail at once, and a thread
            // that never waits never runs its hook. Wait unfiltered instead.
            if (!IsWindow(nullWindow))
                nullWindow = nullptr;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

extern "C" LRESULT CALLBACK SN_MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // Every mouse event of the desktop waits for us: anything but the wheel
    // goes on before anything else is read.
    if (wParam != WM_MOUSEWHEEL || lParam == 0)
        return CallNextHookEx(nullptr, nCode, wParam, lParam);
    const MSLLHOOKSTRUCT HookData = *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    switch (DecideWheelStep(HIWORD(HookData.mouseData))) {
    case WheelStep::Up:
        StepVolume(true);
        break;
    case WheelStep::Down:
        StepVolume(false);
        break;
    case WheelStep::None:
        break;
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}
