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
    // subtree also sees the application's key made or deleted. Before the
    // first start neither exists, and Software stands in.
    wchar_t makerKey[64];
    const size_t length = std::wcslen(kMakerKeyPrefix) - 1; // without the closing backslash
    std::wmemcpy(makerKey, kMakerKeyPrefix, length);
    makerKey[length] = L'\0';
    const wchar_t* const watched[] = {makerKey, L"Software"};
    for (const wchar_t* path : watched) {
        UniqueKey key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_NOTIFY, key.put()) != ERROR_SUCCESS)
            continue;
        if (RegNotifyChangeKeyValue(key.get(), TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET,
                                    m_event.get(), TRUE) != ERROR_SUCCESS)
            return false;
        // Closing the old key ends its watch; the new one is in force already.
        m_key = std::move(key);
        return true;
    }
    return false;
}
