// In-process tests of program code: the component objects initialised with the
// test executable as the program module (its resources are linked in), and a
// fresh option store.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "windows/outside/components.h"
#include "windows/outside/store_key.h"

namespace testapp {

inline constexpr wchar_t kFullName[] = L"Orvane Sonaro";
inline constexpr wchar_t kName[] = L"Sonaro";
inline constexpr wchar_t kInternalName[] = L"Sonaro";

// Removes every option (and the language choice) of the test prefix's store.
inline void ClearOptionStore()
{
    wchar_t key[160];
    BuildStoreKeyPath(key, 160, kInternalName);
    RegDeleteTreeW(HKEY_CURRENT_USER, key);
}

// Initialises g_core and g_lang as wWinMain does; safe to call more than once.
inline void InitComponents()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // As the program does: the dialogs' links are SysLink controls.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LINK_CLASS | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    HINSTANCE self = GetModuleHandleW(nullptr);
    g_hInstance = self;
    g_core.Init(self, L"", SW_SHOWNORMAL, kFullName, kName, kInternalName, L"2.0", 2001);
    g_core.SetBuildInfo(1066, 1, __DATE__, __TIME__);
    g_lang.Init(g_core.GetInstance(), g_core.GetApplicationFullName(), g_core.GetApplicationInternal(), 0);
}

} // namespace testapp
