// The info dialog, run modally as the main window runs it: what it shows once
// set up, and how the keyboard ends it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/test_app.h"
#include "windows/app/info_dialog.h"
#include "windows/resources/resource_ids.h"

namespace {

struct Observed {
    std::wstring version;
    SIZE iconSize = {0, 0};
    WPARAM key = 0;
};
Observed s_observed;

SIZE IconSize(HICON icon)
{
    SIZE size = {0, 0};
    ICONINFO info = {};
    if (icon && GetIconInfo(icon, &info)) {
        BITMAP bitmap = {};
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
        size = {bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2};
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    return size;
}

BOOL CALLBACK FindInfoDialog(HWND window, LPARAM lParam)
{
    if (GetDlgItem(window, IDC_INFO_VERSION)) {
        *reinterpret_cast<HWND*>(lParam) = window;
        return FALSE;
    }
    return TRUE;
}

// Runs inside the dialog's modal loop: looks at the dialog, then presses the key.
void CALLBACK LookAndPress(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindInfoDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog)
        return;
    KillTimer(nullptr, timer);
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, IDC_INFO_VERSION, text, 256);
    s_observed.version = text;
    s_observed.iconSize =
        IconSize(reinterpret_cast<HICON>(SendDlgItemMessageW(dialog, IDC_INFO_ICON, STM_GETICON, 0, 0)));
    PostMessageW(GetFocus() ? GetFocus() : dialog, WM_KEYDOWN, s_observed.key, 0);
}

TEST(InfoDialog, ShowsTheCoreVersionAndA32PixelIconAndEndsByKey)
{
    testapp::InitComponents();
    struct Case {
        WPARAM key;
        INT_PTR result;
    };
    // Enter presses the default button, OK; Escape is the cancel command.
    const Case cases[] = {{VK_RETURN, IDOK}, {VK_ESCAPE, IDCANCEL}};
    for (const Case& c : cases) {
        s_observed = Observed();
        s_observed.key = c.key;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, LookAndPress);
        const INT_PTR result = g_lang.ShowDialog(IDD_INFO, nullptr, InfoDlgProc);
        KillTimer(nullptr, timer);

        EXPECT_EQ(result, c.result) << "key " << c.key;
        EXPECT_EQ(s_observed.version, g_core.GetFullVersionString());
        EXPECT_NE(s_observed.version, L"Version 2.0");
        EXPECT_EQ(s_observed.iconSize.cx, 32);
        EXPECT_EQ(s_observed.iconSize.cy, 32);
    }
}

} // namespace
