// Baseline of `make bench`: an empty dialog program showing a bitmap, with the
// four timers Sonaro keeps while idle (100 ms, 1500 ms and 100 ms on its main
// window, 50 ms on a hidden second window), all doing nothing.
#include <windows.h>

namespace {

constexpr int kDialog = 100;

INT_PTR CALLBACK IdleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetTimer(dialog, 4002, 100, nullptr);
        SetTimer(dialog, 4003, 1500, nullptr);
        SetTimer(dialog, 4004, 100, nullptr);
        HWND hidden = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, dialog, nullptr, nullptr, nullptr);
        SetTimer(hidden, 4001, 50, nullptr);
        return TRUE;
    }
    case WM_TIMER:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    DialogBoxParamW(instance, MAKEINTRESOURCEW(kDialog), nullptr, IdleProc, 0);
    return 0;
}
