// Moving the simulated output device's level from a test, in this process
// through the device's shared section or through another process.
#pragma once

#include <windows.h>

#include <string>

#include "support/simulated_device.h"

namespace simulated {

inline SimulatedDevice& Device()
{
    static SimulatedDevice device;
    return device;
}

inline void SetWords(WORD left, WORD right)
{
    Device().Reset(left | (static_cast<DWORD>(right) << 16));
}

// Runs set_device_volume.exe (beside the test) which writes the pair through
// its own winmm, as any other program would; true when it reported success.
inline bool SetWordsFromAnotherProcess(WORD left, WORD right)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring command(path);
    command.erase(command.find_last_of(L'\\') + 1);
    command = L"\"" + command + L"set_device_volume.exe\" " +
              std::to_wstring(left | (static_cast<DWORD>(right) << 16));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    WaitForSingleObject(process.hProcess, 30000);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode == 0;
}

} // namespace simulated
