// The notification-area icon's mouse events and its popup menu.
#pragma once

#include <windows.h>

// Sets up and shows the icon owned by the main window (the first step of its
// set-up); the icon's events and menu then work on that window.
void SetUpTrayIcon(HWND mainWindow);
// Removes the icon and releases its image.
void RemoveTrayIcon();
// Answers one icon event (the LPARAM of the icon message); the result is the
// main window's answer to that message.
BOOL HandleTrayIconMessage(UINT mouseMessage);
void ShowTrayMenu();

// Flips the output's mute switch from the icon or its menu (nothing with the
// wave-output fallback) and announces the change at once.
void ToggleMuteFromIcon();

// Shows the muted or the plain speaker; the monitor calls it with every
// change it announces. Shown again after the taskbar came back.
void ShowMutedIcon(bool muted);
bool TrayIconShowsMuted();

// Asks where the icon lies now, for the wheel over it (see icon_area.h), and
// puts the muted image back: at set-up, after the taskbar was re-created, on
// a change of the display and now and then.
void RefreshTrayIcon();
