// Which reader answers the key-state seam: the X server's keymap (also the
// fallback) or the kernel's input devices while the evdev wheel source runs.
#pragma once

enum class KeySource { X11Keymap, Evdev };

void SelectKeySource(KeySource source);
