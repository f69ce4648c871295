// Reads the notification-area menu while it is open: a thread finds the popup
// menu window of the calling thread, asks it for its menu (MN_GETHMENU), copies
// the items, and ends the menu so that the call that opened it returns.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

struct MenuItemSnapshot {
    UINT id = 0;
    UINT type = 0;  // MFT_ flags
    UINT state = 0; // MFS_ flags
    std::wstring text;
};

struct MenuSnapshot {
    bool shown = false;
    HMENU handle = nullptr;
    std::vector<MenuItemSnapshot> items;
    UINT defaultId = static_cast<UINT>(-1);
    HWND foregroundWhileOpen = nullptr;
    RECT menuRect{};
};

namespace menureader {

struct FindArgs {
    DWORD threadId;
    HWND found;
};

inline BOOL CALLBACK FindPopupMenu(HWND window, LPARAM param)
{
    auto* args = reinterpret_cast<FindArgs*>(param);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wstring(className) == L"#32768" && IsWindowVisible(window) &&
        GetWindowThreadProcessId(window, nullptr) == args->threadId) {
        args->found = window;
        return FALSE;
    }
    return TRUE;
}

inline MenuSnapshot Read(HWND menuWindow, HMENU menu)
{
    MenuSnapshot snapshot;
    snapshot.shown = true;
    snapshot.handle = menu;
    snapshot.foregroundWhileOpen = GetForegroundWindow();
    GetWindowRect(menuWindow, &snapshot.menuRect);
    snapshot.defaultId = GetMenuDefaultItem(menu, FALSE, 0);
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[600] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 600;
        GetMenuItemInfoW(menu, i, TRUE, &info);
        snapshot.items.push_back({info.wID, info.fType, info.fState, text});
    }
    return snapshot;
}

} // namespace menureader

// Runs `open` on this thread (it may show a menu owned by `owner` and block in
// it) and returns what the menu held, or shown == false when none came up.
template <typename Open>
MenuSnapshot ReadMenuOpenedBy(HWND owner, Open open, DWORD timeoutMs = 10000)
{
    MenuSnapshot snapshot;
    std::atomic<bool> done{false};
    const DWORD threadId = GetCurrentThreadId();
    std::thread reader([&] {
        const ULONGLONG deadline = GetTickCount64() + timeoutMs;
        while (!done && GetTickCount64() < deadline) {
            menureader::FindArgs args{threadId, nullptr};
            EnumWindows(menureader::FindPopupMenu, reinterpret_cast<LPARAM>(&args));
            if (args.found) {
                auto menu = reinterpret_cast<HMENU>(SendMessageW(args.found, MN_GETHMENU, 0, 0));
                if (menu) {
                    snapshot = menureader::Read(args.found, menu);
                    break;
                }
            }
            Sleep(10);
        }
        // Ends the menu loop, as a click elsewhere would (also after the
        // deadline, so that a menu the reader missed cannot hang the test).
        if (!done)
            PostMessageW(owner, WM_CANCELMODE, 0, 0);
    });
    open();
    done = true;
    reader.join();
    return snapshot;
}
