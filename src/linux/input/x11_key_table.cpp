#include "linux/input/x11_key_table.h"

#include <X11/keysym.h>

namespace {

bool TrackedKeyOfKeysym(KeySym sym, TrackedKey* key)
{
    switch (sym) {
    case XK_Shift_L:
    case XK_Shift_R:
        *key = TrackedKey::Shift;
        return true;
    case XK_Control_L:
    case XK_Control_R:
        *key = TrackedKey::Control;
        return true;
    // Not Meta or ISO_Level3_Shift: a layout that puts AltGr on the right
    // Alt key makes it Level3, and typing with it is not holding Alt.
    case XK_Alt_L:
    case XK_Alt_R:
        *key = TrackedKey::Alt;
        return true;
    case XK_Up:
        *key = TrackedKey::Up;
        return true;
    case XK_Down:
        *key = TrackedKey::Down;
        return true;
    default:
        return false;
    }
}

void Add(KeycodeSet& set, int keycode)
{
    set.words[keycode / 64] |= uint64_t{1} << (keycode % 64);
}

} // namespace

KeyTable BuildKeyTable(int minKeycode, int maxKeycode, const KeySym* syms, int perKeycode)
{
    KeyTable table;
    if (syms == nullptr || perKeycode < 1)
        return table;
    for (int keycode = minKeycode; keycode <= maxKeycode && keycode < 256; ++keycode) {
        if (keycode < 0)
            continue;
        // Only the plain symbol of the first group names what the key is:
        // the layouts also hang Alt_L on a level-2 slot of keys nobody can
        // press (the modifier-only keycodes above 200).
        TrackedKey key;
        if (TrackedKeyOfKeysym(syms[(keycode - minKeycode) * perKeycode], &key))
            Add(table.keys[static_cast<int>(key)], keycode);
    }
    return table;
}

bool AnyKeycodeDown(const KeycodeSet& set, const char keymap[32])
{
    for (int byte = 0; byte < 32; ++byte) {
        const uint64_t word = set.words[byte / 8];
        const auto bits = static_cast<uint8_t>(word >> ((byte % 8) * 8));
        if (bits & static_cast<uint8_t>(keymap[byte]))
            return true;
    }
    return false;
}
