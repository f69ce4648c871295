// The keys as the running wheel source's thread follows them, event by
// event, in the order the keyboard and the wheel sent them; readable from
// any thread. Both sources (the X server's raw events, the kernel's devices)
// publish here, so the wheel and the arrow keys judge the combination as it
// was at the event, not when a thread came round to ask.
#pragma once

#include <cstdint>

#include "linux/input/tracked_keys.h"

// Every tracked key down after the latest event, as TrackedBit()s.
void PublishKeysDown(uint32_t downBits);
// A new press (not an autorepeat) of Up or Down, with every tracked key
// down at that moment (the pressed one included).
void NoteArrowPress(TrackedKey key, uint32_t downBits);
// Forgets every key and press, for a source that starts afresh.
void ClearKeyEvents();

uint32_t KeysDown();
// The modifier states (bit n for ModifierState n) `key` was pressed with
// since the previous call for it, and the present state when the key is
// still down; 0 when it was neither pressed nor is down. Clears the presses.
uint32_t TakeArrowStates(TrackedKey key);
