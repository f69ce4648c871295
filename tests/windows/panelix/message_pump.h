// Runs the calling thread's messages until a condition holds or a deadline passes.
#pragma once

#include <windows.h>

template <typename Condition>
bool PumpUntil(Condition condition, DWORD deadlineMs = 10000)
{
    const ULONGLONG end = GetTickCount64() + deadlineMs;
    while (!condition()) {
        if (GetTickCount64() >= end) {
            return false;
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}
