// The test name under which cores are initialised, so that their option store
// and single-copy mark never meet the program's or another test's.
#pragma once

#include <windows.h>

#include "windows/outside/kernova8/krn_execore.h"
#include "windows/outside/store_key.h"

namespace coretest {

inline constexpr wchar_t kFullName[] = L"Orvane Sonaro Core Test";
inline constexpr wchar_t kName[] = L"Sonaro";
inline constexpr wchar_t kInternalName[] = L"SonaroCoreTest";

inline void InitCore(KRN_EXECORE& core)
{
    core.Init(GetModuleHandleW(nullptr), L"", SW_SHOWNORMAL, kFullName, kName, kInternalName, L"2.0", 2001);
    core.SetBuildInfo(1066, 1, "Mar 11 2008", "14:07:11");
}

// HKCU\Software\Orvane\SonaroCoreTest
struct StoreKey {
    wchar_t path[160];
    StoreKey() { BuildStoreKeyPath(path, 160, kInternalName); }
};

inline void ClearStore() { RegDeleteTreeW(HKEY_CURRENT_USER, StoreKey().path); }

} // namespace coretest
