// Functions of system DLLs that are not among the system's known DLLs, taken
// from the system folder only: a DLL of the same name beside Sonaro.exe (a
// zip unpacked into a Downloads folder) must never be loaded in its place.
#pragma once

#include <windows.h>

// The module stays loaded for the life of the process; null when the system
// folder does not hold it.
inline HMODULE LoadSystemLibrary(const wchar_t* name)
{
    if (HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        return module;
    // Windows 7 without its loader update does not know the flag: the full
    // path of the system folder's copy serves there.
    if (GetLastError() != ERROR_INVALID_PARAMETER)
        return nullptr;
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + 1 + lstrlenW(name) >= MAX_PATH)
        return nullptr;
    path[length] = L'\\';
    lstrcpyW(path + length + 1, name);
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// One function of a system DLL, or null.
template <class Function>
Function SystemFunction(const wchar_t* library, const char* name)
{
    HMODULE module = LoadSystemLibrary(library);
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}
