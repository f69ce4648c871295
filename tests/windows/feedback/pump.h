// Message pumping for in-process window tests: wait for a condition with a
// generous deadline while the thread's timers and messages keep running.
#pragma once

#include <windows.h>

template <typename Condition>
bool PumpUntil(Condition condition, DWORD timeoutMs = 10000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (GetTickCount64() >= deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        // One message at a time, so the condition is seen as soon as it holds.
        MSG msg;
        while (!condition() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}
