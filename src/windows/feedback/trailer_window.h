// The trailer window: the on-screen level popup near the bottom-right corner.
#pragma once

#include <windows.h>

// The trailer window, created hidden by the main window; null until then.
extern HWND g_hTrailerWnd;

INT_PTR CALLBACK TrailerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
