// Where the components keep their per-user data: HKCU\Software\Orvane\<app>.
// Shared by the core library (options) and the language module (language).
#pragma once

#include <cstddef>
#include <cwchar>

inline constexpr wchar_t kMakerKeyPrefix[] = L"Software\\Orvane\\";

// Writes the key path below HKEY_CURRENT_USER. A path that does not fit, or an
// empty name, leaves `out` empty and returns false: a cut or bare path would
// name another program's key, or the maker's key itself.
inline bool BuildStoreKeyPath(wchar_t* out, size_t capacity, const wchar_t* internalName)
{
    if (!out || capacity == 0)
        return false;
    out[0] = L'\0';
    const size_t prefixLength = std::wcslen(kMakerKeyPrefix);
    const size_t nameLength = internalName ? std::wcslen(internalName) : 0;
    if (nameLength == 0 || prefixLength + nameLength >= capacity)
        return false;
    std::wmemcpy(out, kMakerKeyPrefix, prefixLength);
    std::wmemcpy(out + prefixLength, internalName, nameLength);
    out[prefixLength + nameLength] = L'\0';
    return true;
}
