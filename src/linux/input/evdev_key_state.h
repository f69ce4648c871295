// The keys' state as the evdev wheel source's thread last saw it on the
// kernel's keyboards, readable from any thread.
#pragma once

#include <cstdint>

#include "linux/input/tracked_keys.h"

// Every tracked key down on any keyboard, as TrackedBit()s.
void PublishEvdevKeysDown(uint32_t downBits);
void NoteEvdevPress(TrackedKey key);
// Forgets every key and press, for a source that starts afresh.
void ClearEvdevKeys();

bool EvdevKeyDown(TrackedKey key);
// Whether `key` was pressed since the previous call for it; clears that.
bool EvdevTakePress(TrackedKey key);
