// The keyboard's physical state as the X server knows it (XQueryKeymap),
// answered on a connection of its own from any thread: what the key-state
// seam falls back to when no wheel source follows the key events.
#pragma once

#include "linux/input/tracked_keys.h"

// Whether any key standing for `key` is down now; false without a display.
bool X11KeyDown(TrackedKey key);
