// Where the components keep their per-user data: HKCU\Software\Orvane\<app>.
// Shared by the core library (options) and the language module (language).
#pragma once

#include <cwchar>

inline constexpr wchar_t kMakerKeyPrefix[] = L"Software\\Orvane\\";

inline void BuildStoreKeyPath(wchar_t* out, size_t capacity, const wchar_t* internalName)
{
    std::swprintf(out, capacity, L"%ls%ls", kMakerKeyPrefix, internalName ? internalName : L"");
}
