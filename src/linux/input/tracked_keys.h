// The few keys the triggers ask about, as bit positions shared by both
// keyboard readers (the X server's keymap and the kernel's devices).
#pragma once

#include <cstdint>

enum class TrackedKey : int { Shift, Control, Alt, Up, Down, Count };

inline constexpr uint32_t TrackedBit(TrackedKey key) { return 1u << static_cast<int>(key); }

// Which of Shift, Ctrl and Alt are among `downBits`: a number 0..7 (their
// bits are the lowest three).
inline constexpr int ModifierState(uint32_t downBits)
{
    return static_cast<int>(downBits & (TrackedBit(TrackedKey::Shift) | TrackedBit(TrackedKey::Control) |
                                        TrackedBit(TrackedKey::Alt)));
}

// The tracked key a virtual-key code stands for; false for any other code.
bool TrackedKeyOf(int virtualKey, TrackedKey* key);
