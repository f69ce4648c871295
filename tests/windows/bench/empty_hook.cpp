// Baseline of `make bench`: a program whose low-level mouse hook does nothing
// but count wheel events in a shared section, so the bench can time how long
// a notch sent by another process takes to reach a hook at all.
#include <windows.h>

#include "bench_shared.h"

namespace {

volatile LONG* g_wheelCount = nullptr;

LRESULT CALLBACK EmptyHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && wParam == WM_MOUSEWHEEL)
        InterlockedIncrement(g_wheelCount);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(bench::HookCounter),
                                        bench::kHookCounterName);
    if (!section)
        return 1;
    auto* counter = static_cast<bench::HookCounter*>(
        MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(bench::HookCounter)));
    if (!counter)
        return 1;
    g_wheelCount = &counter->wheelEvents;
    HHOOK hook = SetWindowsHookExW(WH_MOUSE_LL, EmptyHook, instance, 0);
    if (!hook)
        return 1;
    InterlockedExchange(&counter->hookInstalled, 1);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    UnhookWindowsHookEx(hook);
    return 0;
}
