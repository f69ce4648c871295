#include "windows/input/store_watch.h"

#include "windows/outside/store_key.h"

#include <cwchar>
#include <utility>

StoreWatch::StoreWatch() : m_event(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

bool StoreWatch::Arm()
{
    if (!m_event)
        return false;
    // The maker's key holds the application's key; watching it with its whole
    // subtree also sees the application's key made or deleted.
    wchar_t makerKey[64];
    const size_t length = std::wcslen(kMakerKeyPrefix) - 1; // without the closing backslash
    std::wmemcpy(makerKey, kMakerKeyPrefix, length);
    makerKey[length] = L'\0';
    UniqueKey key;
    DWORD filter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;
    BOOL subtree = TRUE;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, makerKey, 0, KEY_NOTIFY, key.put()) != ERROR_SUCCESS) {
        // Before the first start it does not exist: Software tells when a key
        // is made directly below it, and nothing of the writes that every
        // program makes further down.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_NOTIFY, key.put()) != ERROR_SUCCESS)
            return false;
        filter = REG_NOTIFY_CHANGE_NAME;
        subtree = FALSE;
    }
    if (RegNotifyChangeKeyValue(key.get(), subtree, filter, m_event.get(), TRUE) != ERROR_SUCCESS)
        return false;
    // Closing the old key ends its watch; the new one is in force already.
    m_key = std::move(key);
    return true;
}
