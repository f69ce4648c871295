// What tells the hook thread that its copy of the wheel options is stale.
// Reading them from the store costs registry calls on every event, and the
// system drops a hook that answers too slowly; so the hook thread keeps a copy
// and reads the store again, outside the hook, whenever the store changes.
#pragma once

#include <windows.h>

#include "windows/handles/handle_owners.h"

// Signals an event whenever a value or key below the maker's key is set,
// added or removed, and while that key does not exist, when a key is made or
// removed directly below HKEY_CURRENT_USER\Software (the maker's key among
// them).
class StoreWatch {
public:
    StoreWatch();
    StoreWatch(const StoreWatch&) = delete;
    StoreWatch& operator=(const StoreWatch&) = delete;

    // Asks for the next change. Arm before reading the store: a change made
    // between the two is then signalled, not lost. False when the registry
    // cannot notify; the caller must then read the store at every use.
    bool Arm();
    // Signalled once a change has happened since the last Arm.
    HANDLE Event() const { return m_event.get(); }

private:
    UniqueHandle m_event;
    UniqueKey m_key;
};
