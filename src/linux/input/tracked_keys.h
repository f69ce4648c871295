// The few keys the triggers ask about, as bit positions shared by both
// keyboard readers (the X server's keymap and the kernel's devices).
#pragma once

#include <cstdint>

#include "core/input/hotkey_combo.h"

enum class TrackedKey : int { Shift, Control, Alt, Up, Down, Count };

inline constexpr uint32_t TrackedBit(TrackedKey key) { return 1u << static_cast<int>(key); }

// Which of Shift, Ctrl and Alt are among `downBits`: a number 0..7 (their
// bits are the lowest three).
inline constexpr int ModifierState(uint32_t downBits)
{
    return static_cast<int>(downBits & (TrackedBit(TrackedKey::Shift) | TrackedBit(TrackedKey::Control) |
                                        TrackedBit(TrackedKey::Alt)));
}

// Ctrl, Alt and Shift as the combination rule takes them, from tracked bits.
inline ComboKeys HeldOf(uint32_t bits)
{
    ComboKeys held;
    held.control = (bits & TrackedBit(TrackedKey::Control)) != 0;
    held.alt = (bits & TrackedBit(TrackedKey::Alt)) != 0;
    held.shift = (bits & TrackedBit(TrackedKey::Shift)) != 0;
    return held;
}

// The tracked key a virtual-key code stands for; false for any other code.
bool TrackedKeyOf(int virtualKey, TrackedKey* key);
