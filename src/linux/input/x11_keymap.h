// The keyboard's physical state as the X server knows it (XQueryKeymap),
// answered on a connection of its own from any thread, and the presses the
// wheel source's raw key events latch between two queries.
#pragma once

#include "linux/input/tracked_keys.h"

// Whether any key standing for `key` is down now; false without a display.
bool X11KeyDown(TrackedKey key);
// Whether a key standing for `key` was pressed since the previous call for
// `key`; clears that memory.
bool X11TakePress(TrackedKey key);
// Called by the wheel source's thread for every raw key press and release.
void X11NoteKeyPress(int keycode);
void X11NoteKeyRelease(int keycode);
// Whether the wheel source's raw key events are coming in. While they are,
// an arrow key no raw event showed down is taken to be up without asking the
// server, so the arrow keys' tick costs no round trip while nothing is typed.
// Call it once the raw key events are selected: following starts from the
// server's keymap of then, so a key held since before counts as down.
void X11FollowRawKeys(bool following);
// Whether a key standing for `key` is down by the raw events seen so far:
// on the wheel source's thread, the state in order with its wheel events.
bool X11RawKeyDown(TrackedKey key);
