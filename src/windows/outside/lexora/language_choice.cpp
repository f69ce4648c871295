// Reading and writing the language choice in the option store's key.
#include "language_choice.h"

#include "windows/handles/handle_owners.h"

namespace lexora {
namespace {

bool HasStoreKey(const wchar_t* storeKey)
{
    return storeKey && storeKey[0] != L'\0';
}

} // namespace

WORD ReadLanguageChoice(const wchar_t* storeKey)
{
    DWORD dwValue = 0;
    bool hasStored = false;
    UniqueKey key;
    // An empty path would open HKEY_CURRENT_USER itself.
    if (HasStoreKey(storeKey)
        && RegOpenKeyExW(HKEY_CURRENT_USER, storeKey, 0, KEY_QUERY_VALUE, key.put()) == ERROR_SUCCESS) {
        DWORD dwType = 0;
        DWORD dwSize = sizeof(dwValue);
        // Only a DWORD of exactly four bytes counts as a choice.
        hasStored = RegQueryValueExW(key.get(), kLanguageValue, nullptr, &dwType,
                                     reinterpret_cast<BYTE*>(&dwValue), &dwSize) == ERROR_SUCCESS
            && dwType == REG_DWORD && dwSize == sizeof(dwValue);
    }
    return ResolveLanguage(hasStored, dwValue, GetUserDefaultUILanguage());
}

bool StoreLanguageChoice(const wchar_t* storeKey, WORD language)
{
    UniqueKey key;
    // Without a key of its own (Init got no usable name) the choice is not
    // written at all, rather than into HKEY_CURRENT_USER itself.
    if (!HasStoreKey(storeKey))
        return false;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, storeKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        key.put(), nullptr) != ERROR_SUCCESS)
        return false;
    DWORD dwValue = language;
    return RegSetValueExW(key.get(), kLanguageValue, 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue)) == ERROR_SUCCESS;
}

} // namespace lexora
