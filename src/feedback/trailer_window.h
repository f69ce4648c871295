// The trailer window: the on-screen level popup near the bottom-right corner.
#pragma once

#include <windows.h>

INT_PTR CALLBACK TrailerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
