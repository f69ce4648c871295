// Which X keycodes stand for each tracked key, built from the keyboard
// mapping, and the tests of a keymap or a set of pressed keycodes against it.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "linux/input/tracked_keys.h"

// One bit per keycode 0..255.
struct KeycodeSet {
    uint64_t words[4] = {};
};

struct KeyTable {
    KeycodeSet keys[static_cast<int>(TrackedKey::Count)];
};

inline const KeycodeSet& KeycodesOf(const KeyTable& table, TrackedKey key)
{
    return table.keys[static_cast<int>(key)];
}

// `syms` is the core mapping as XGetKeyboardMapping returns it: `perKeycode`
// keysyms for each keycode from `minKeycode` to `maxKeycode`.
KeyTable BuildKeyTable(int minKeycode, int maxKeycode, const KeySym* syms, int perKeycode);

// `keymap` is the 32-byte bit vector of XQueryKeymap.
bool AnyKeycodeDown(const KeycodeSet& set, const char keymap[32]);
KeycodeSet KeycodesOfKeymap(const char keymap[32]);

inline void AddKeycode(KeycodeSet& set, int keycode)
{
    set.words[keycode / 64] |= uint64_t{1} << (keycode % 64);
}
inline void RemoveKeycode(KeycodeSet& set, int keycode)
{
    set.words[keycode / 64] &= ~(uint64_t{1} << (keycode % 64));
}
inline bool HasKeycode(const KeycodeSet& set, int keycode)
{
    return (set.words[keycode / 64] >> (keycode % 64)) & 1u;
}

// The tracked keys (TrackedBit()s) with a keycode in `down`.
uint32_t TrackedKeysIn(const KeyTable& table, const KeycodeSet& down);

// The table of the server's present keyboard mapping.
KeyTable LoadKeyTable(Display* display);
