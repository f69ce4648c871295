// What the marker DLLs share: on loading, each leaves an empty file named
// after itself with ".loaded" added, beside itself. Planted beside Sonaro.exe
// under the names of system DLLs, they show whether Sonaro loads a DLL from
// its own folder that it must take from the system's.
#pragma once

#include <windows.h>

inline void LeaveMarker(HINSTANCE self)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH - 8);
    if (length == 0 || length >= MAX_PATH - 8)
        return;
    lstrcatW(path, L".loaded");
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}
