// The info dialog: name, version, maker and two links.
#pragma once

#include <windows.h>

INT_PTR CALLBACK InfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
