// Message pumping for in-process window tests: wait for a condition with a
// generous deadline while the thread's timers and messages keep running.
#pragma once

#include <windows.h>

#include <string>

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

// Runs a Windows program and pumps this thread's messages until it ends: a
// program that sends input needs this thread's windows to answer meanwhile.
inline bool RunToEnd(std::wstring command, DWORD timeoutMs = 60000)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    const bool ended = PumpUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }, timeoutMs);
    CloseHandle(process.hProcess);
    return ended;
}
