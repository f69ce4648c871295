/*
 * Tells whether the Ctrl/Alt/Shift combination holds, either over values already read into a
 * ComboKeys or against the keyboard as it is now. Each function reads the options afresh through
 * ReadOptionBOOL and keeps nothing between calls, so a change in the store counts from the next
 * call.
 */
#include "core/input/hotkey_combo.h"

#include "core/input/key_state.h"
#include "core/input/virtual_keys.h"
#include "core/settings/option_names.h"
#include "core/settings/options.h"

int ComboVirtualKey(ComboKey key)
{
    switch (key) {
    case ComboKey::Control:
        return vk::kControl;
    case ComboKey::Alt:
        return vk::kMenu;
    case ComboKey::Shift:
        return vk::kShift;
    }
    // Reached only by a value outside the three enumerators, such as one made by a cast.
    return 0;
}

ComboKeys ReadHotkeyCombo(int defaultControl, int defaultAlt, int defaultShift)
{
    ComboKeys keys;
    keys.control = ReadOptionBOOL(opt::kHotkeyControl, defaultControl) != 0;
    keys.alt = ReadOptionBOOL(opt::kHotkeyAlt, defaultAlt) != 0;
    keys.shift = ReadOptionBOOL(opt::kHotkeyShift, defaultShift) != 0;
    return keys;
}

bool IsHotkeyComboDown(int defaultControl, int defaultAlt, int defaultShift)
{
    const auto wanted = [&](ComboKey key) {
        switch (key) {
        case ComboKey::Control:
            return ReadOptionBOOL(opt::kHotkeyControl, defaultControl) != 0;
        case ComboKey::Alt:
            return ReadOptionBOOL(opt::kHotkeyAlt, defaultAlt) != 0;
        case ComboKey::Shift:
            return ReadOptionBOOL(opt::kHotkeyShift, defaultShift) != 0;
        }
        return false;
    };
    // Because of short-circuiting, a key's state is queried only where its option makes it matter;
    // with Ctrl wanted and up, the first check fails and Alt and Shift are neither read from the
    // options nor queried.
    return ComboHolds(wanted, [](ComboKey key) { return IsKeyDownNow(ComboVirtualKey(key)); });
}
