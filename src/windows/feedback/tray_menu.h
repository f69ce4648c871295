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
