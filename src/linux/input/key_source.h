// Which reader answers the key-state seam: the X server's keymap, asked at
// the question (also the fallback), or the key events a running wheel
// source follows (key_events.h).
#pragma once

enum class KeySource { X11Keymap, Events };

void SelectKeySource(KeySource source);
KeySource CurrentKeySource();
