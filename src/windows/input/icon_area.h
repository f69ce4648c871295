// Where Sonaro's notification-area icon lies on the screen, kept for the hook.
//
// The hook may not ask the shell (a cross-process call, and the system's
// timeout for a hook is short), so the main thread asks at set-up, when the
// taskbar is re-created and whenever the icon may have moved, and the hook
// reads the kept rectangle, which is one lock-free word.
#pragma once

#include <windows.h>

// How the main thread learns the icon's rectangle in screen pixels:
// Shell_NotifyIconGetRect where the system has it, a fake in tests. False
// when the icon cannot be found (no taskbar yet, or a system without the
// call). Null puts the system's back.
using IconRectProvider = bool (*)(HWND owner, UINT id, RECT* rect);
void SetIconRectProvider(IconRectProvider provider);

// Asks the provider for the icon of (owner, id) and keeps the answer; an
// icon that cannot be found keeps no rectangle, so no event is taken for it.
// Main thread only.
void RefreshIconArea(HWND owner, UINT id);

// Whether a screen point lies on the icon, from the kept rectangle only.
// Cheap and lock-free, for the hook procedure.
bool IsOverIconArea(POINT point);
