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
            AddKeycode(table.keys[static_cast<int>(key)], keycode);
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

KeycodeSet KeycodesOfKeymap(const char keymap[32])
{
    KeycodeSet set;
    for (int byte = 0; byte < 32; ++byte)
        set.words[byte / 8] |= uint64_t{static_cast<uint8_t>(keymap[byte])} << ((byte % 8) * 8);
    return set;
}

uint32_t TrackedKeysIn(const KeyTable& table, const KeycodeSet& down)
{
    uint32_t bits = 0;
    for (int key = 0; key < static_cast<int>(TrackedKey::Count); ++key) {
        for (int i = 0; i < 4; ++i) {
            if (table.keys[key].words[i] & down.words[i]) {
                bits |= TrackedBit(static_cast<TrackedKey>(key));
                break;
            }
        }
    }
    return bits;
}

KeyTable LoadKeyTable(Display* display)
{
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    int perKeycode = 0;
    KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(minKeycode), maxKeycode - minKeycode + 1,
                                       &perKeycode);
    const KeyTable table = BuildKeyTable(minKeycode, maxKeycode, syms, perKeycode);
    if (syms)
        XFree(syms);
    return table;
}
