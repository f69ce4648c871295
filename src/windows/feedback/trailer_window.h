// The trailer window: the on-screen level popup near the bottom-right corner.
#pragma once

#include <windows.h>

// The trailer window, created hidden by the main window; null until then.
extern HWND g_hTrailerWnd;

INT_PTR CALLBACK TrailerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Shows a line of its own (an application's name and level, or that it has no
// sound) for the usual time, with the bar at `percent` (empty below 0). The
// line stays until the window hides or ShowTrailerLevel is called.
void ShowTrailerLine(HWND trailer, const wchar_t* line, int percent);

// Back to the output's level line, when the output changed meanwhile.
void ShowTrailerLevel(HWND trailer);
