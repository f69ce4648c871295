#include "core/input/hotkey_combo.h"

#include "core/input/key_state.h"
#include "core/input/virtual_keys.h"
#include "core/settings/option_names.h"
#include "core/settings/options.h"

bool IsHotkeyComboDown(int defaultControl, int defaultAlt, int defaultShift)
{
    // Every required key must be down, then every other one up; each test reads
    // its option afresh and queries its key only when the option makes it matter.
    if (ReadOptionBOOL(opt::kHotkeyControl, defaultControl) && !IsKeyDownNow(vk::kControl))
        return false;
    if (ReadOptionBOOL(opt::kHotkeyAlt, defaultAlt) && !IsKeyDownNow(vk::kMenu))
        return false;
    if (ReadOptionBOOL(opt::kHotkeyShift, defaultShift) && !IsKeyDownNow(vk::kShift))
        return false;
    if (!ReadOptionBOOL(opt::kHotkeyControl, defaultControl) && IsKeyDownNow(vk::kControl))
        return false;
    if (!ReadOptionBOOL(opt::kHotkeyAlt, defaultAlt) && IsKeyDownNow(vk::kMenu))
        return false;
    if (!ReadOptionBOOL(opt::kHotkeyShift, defaultShift) && IsKeyDownNow(vk::kShift))
        return false;
    return true;
}
