#include "windows/feedback/tray_menu.h"

#include <strsafe.h>

#include "core/volume/volume_bar.h"
#include "core/volume/volume_control.h"
#include "windows/handles/handle_owners.h"
#include "windows/outside/components.h"
#include "windows/resources/resource_ids.h"
#include "windows/resources/ui_ids.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kMenuBarCells = 28;
constexpr int kMenuLineChars = 512;
constexpr UINT kAppend = static_cast<UINT>(-1);
constexpr wchar_t kSeparatorText[] = L"___";

HWND g_mainWindow = nullptr;
// Held by the tray icon for the program's life; released once the icon is gone.
UniqueIcon g_trayImage;

void AppendItem(HMENU menu, UINT flags, UINT_PTR id, const wchar_t* text)
{
    InsertMenuW(menu, kAppend, MF_BYPOSITION | flags, id, text);
}

} // namespace

void SetUpTrayIcon(HWND mainWindow)
{
    g_mainWindow = mainWindow;
    g_trayImage.reset(static_cast<HICON>(LoadImageW(g_core.GetInstance(), MAKEINTRESOURCEW(IDI_SONARO),
                                                    IMAGE_ICON, kIconSize, kIconSize, LR_COLOR)));
    g_tray.Init(mainWindow, g_trayImage.get(), g_core.GetApplicationName(), kTrayIconId, kTrayIconMessage);
    g_tray.Show();
}

void RemoveTrayIcon()
{
    g_tray.Delete();
    g_trayImage.reset();
}

BOOL HandleTrayIconMessage(UINT mouseMessage)
{
    if (mouseMessage != WM_LBUTTONUP && mouseMessage != WM_LBUTTONDBLCLK && mouseMessage != WM_RBUTTONUP)
        return FALSE;
    // Disabled means a modal dialog or message of the main window is open:
    // bring that to the user instead of opening a second one on top.
    if (!IsWindowEnabled(g_mainWindow)) {
        SetForegroundWindow(g_mainWindow);
        return TRUE;
    }
    if (mouseMessage == WM_LBUTTONDBLCLK)
        SendMessageW(g_mainWindow, WM_COMMAND, kCmdSettings, 0);
    else if (mouseMessage == WM_RBUTTONUP)
        ShowTrayMenu();
    return FALSE;
}

void ShowTrayMenu()
{
    UniqueMenu menu(CreatePopupMenu());
    POINT pMouse{};
    GetCursorPos(&pMouse);

    AppendItem(menu.get(), MF_STRING, kCmdSettings, g_lang.GetLangString(IDS_MENU_SETTINGS));
    AppendItem(menu.get(), MF_SEPARATOR, 0, kSeparatorText);

    wchar_t wcBuffer[kMenuLineChars];
    StringCbPrintfW(wcBuffer, sizeof(wcBuffer), g_lang.GetLangString(IDS_MENU_LEVEL),
                    static_cast<double>(GetVolumePercent()));
    AppendItem(menu.get(), MF_GRAYED, 0, wcBuffer);
    // The menu has copied the level line, so the buffer takes the bar now.
    FormatVolumeBar(GetVolumePercent(), kMenuBarCells, wcBuffer);
    AppendItem(menu.get(), MF_GRAYED, 0, wcBuffer);

    AppendItem(menu.get(), MF_SEPARATOR, 0, kSeparatorText);
    AppendItem(menu.get(), MF_STRING, kCmdInfo, g_lang.GetLangString(IDS_MENU_INFO));
    AppendItem(menu.get(), MF_STRING, kCmdWebsite, g_lang.GetLangString(IDS_MENU_WEBSITE));
    AppendItem(menu.get(), MF_SEPARATOR, 0, kSeparatorText);
    AppendItem(menu.get(), MF_STRING, kCmdExit, g_lang.GetLangString(IDS_MENU_EXIT));
    SetMenuDefaultItem(menu.get(), kCmdSettings, FALSE);

    // A notification icon's menu closes on a click elsewhere, and delivers its
    // command, only when its owner is the foreground window; the posted
    // WM_NULL lets the owner's queue wake after the menu (TrackPopupMenu remarks).
    SetForegroundWindow(g_mainWindow);
    TrackPopupMenu(menu.get(), 0, pMouse.x, pMouse.y, 0, g_mainWindow, nullptr);
    PostMessageW(g_mainWindow, WM_NULL, 0, 0);
}
