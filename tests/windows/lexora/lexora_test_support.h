// Helpers of the language module's tests: a store key of their own and a
// module initialised over this executable's resources.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "lexora/lxr_langmodule.h"
#include "store_key.h"

namespace lexoratest {

// Apart from the program's own key, so other tests' options never meet ours.
inline constexpr wchar_t kInternalName[] = L"SonaroLexoraTest";

inline void StoreKey(wchar_t (&key)[160])
{
    BuildStoreKeyPath(key, 160, kInternalName);
}

inline void ClearStore()
{
    wchar_t key[160];
    StoreKey(key);
    RegDeleteTreeW(HKEY_CURRENT_USER, key);
}

// Writes the "Language" value with any type, to test what the module accepts.
inline void StoreLanguageValue(DWORD type, const void* data, DWORD size)
{
    wchar_t key[160];
    StoreKey(key);
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(hKey, L"Language", 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(hKey);
}

inline void StoreLanguage(DWORD language)
{
    ClearStore();
    StoreLanguageValue(REG_DWORD, &language, sizeof(language));
}

// The stored "Language" value, or 0 when there is none.
inline DWORD StoredLanguage()
{
    wchar_t key[160];
    StoreKey(key);
    DWORD dwValue = 0;
    DWORD dwSize = sizeof(dwValue);
    if (RegGetValueW(HKEY_CURRENT_USER, key, L"Language", RRF_RT_REG_DWORD, nullptr, &dwValue, &dwSize)
        != ERROR_SUCCESS)
        return 0;
    return dwValue;
}

// The module is large (it holds both text tables), so it lives on the heap.
inline std::unique_ptr<LXR_LANGMODULE> MakeModule()
{
    auto module = std::make_unique<LXR_LANGMODULE>();
    module->Init(GetModuleHandleW(nullptr), L"Orvane Sonaro", kInternalName, 0);
    return module;
}

inline std::unique_ptr<LXR_LANGMODULE> MakeModuleIn(DWORD language)
{
    StoreLanguage(language);
    return MakeModule();
}

} // namespace lexoratest
