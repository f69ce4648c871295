// The notification-area icon's mouse events and its popup menu.
#pragma once

#include <windows.h>

// Sets up and shows the icon for the main window (the first step of its set-up).
void SetUpTrayIcon(HWND mainWindow);
// Removes the icon and releases its image.
void RemoveTrayIcon();
// Answers one icon event (the LPARAM of the icon message); the result is the
// main window's answer to that message.
BOOL HandleTrayIconMessage(HWND mainWindow, UINT mouseMessage);
void ShowTrayMenu(HWND mainWindow);
