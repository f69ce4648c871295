// The main window: the splash, owner of the icon, the timers and the dialogs.
#pragma once

#include <windows.h>

INT_PTR CALLBACK MainDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void HideSplash(HWND mainWindow);
