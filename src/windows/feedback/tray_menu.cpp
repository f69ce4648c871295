#include "windows/feedback/tray_menu.h"

#include <strsafe.h>

#include "core/input/wheel_trigger.h"
#include "core/volume/volume_bar.h"
#include "core/volume/volume_control.h"
#include "windows/feedback/volume_monitor.h"
#include "windows/input/icon_area.h"
#include "windows/handles/handle_owners.h"
#include "windows/outside/components.h"
#include "windows/resources/resource_ids.h"
#include "windows/resources/ui_ids.h"
#include "windows/volume/system_mixer.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kMenuBarCells = 28;
constexpr int kMenuLineChars = 512;
constexpr UINT kAppend = static_cast<UINT>(-1);
constexpr wchar_t kSeparatorText[] = L"___";

HWND g_mainWindow = nullptr;
// Held by the tray icon for the program's life; released once the icon is gone.
UniqueIcon g_trayImage;
UniqueIcon g_mutedImage;
bool g_showsMuted = false;
// The icon's mouse messages come with every move over it: the shell is asked
// where the icon lies at most this often.
constexpr DWORD kIconAreaMinMs = 500;
DWORD g_iconAreaAskedAt = 0;

HICON LoadTrayImage(int id)
{
    return static_cast<HICON>(
        LoadImageW(g_core.GetInstance(), MAKEINTRESOURCEW(id), IMAGE_ICON, kIconSize, kIconSize, LR_COLOR));
}

// The component keeps the image it was given and knows no other, so the
// image alone is changed here, by the icon's owner and id.
void SetShellImage(HICON image)
{
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.hWnd = g_mainWindow;
    data.uID = kTrayIconId;
    data.uFlags = NIF_ICON;
    data.hIcon = image;
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

// The combination held with the click: the hook's middle-button rule has
// muted already.
bool CombinationHeld()
{
    return DecideWheelStepWith(ReadWheelOptions(), static_cast<uint16_t>(WHEEL_DELTA)) != WheelStep::None;
}

void AppendItem(HMENU menu, UINT flags, UINT_PTR id, const wchar_t* text)
{
    InsertMenuW(menu, kAppend, MF_BYPOSITION | flags, id, text);
}

} // namespace

void SetUpTrayIcon(HWND mainWindow)
{
    g_mainWindow = mainWindow;
    g_trayImage.reset(LoadTrayImage(IDI_SONARO));
    g_mutedImage.reset(LoadTrayImage(IDI_SONARO_MUTED));
    g_showsMuted = false;
    g_tray.Init(mainWindow, g_trayImage.get(), g_core.GetApplicationName(), kTrayIconId, kTrayIconMessage);
    g_tray.Show();
    ShowMutedIcon(GetVolumeState().muted);
    RefreshTrayIcon();
}

void RemoveTrayIcon()
{
    g_tray.Delete();
    g_trayImage.reset();
    g_mutedImage.reset();
}

void ShowMutedIcon(bool muted)
{
    if (muted == g_showsMuted)
        return;
    g_showsMuted = muted;
    SetShellImage(muted ? g_mutedImage.get() : g_trayImage.get());
}

bool TrayIconShowsMuted()
{
    return g_showsMuted;
}

void RefreshTrayIcon()
{
    g_iconAreaAskedAt = GetTickCount();
    RefreshIconArea(g_mainWindow, kTrayIconId);
    // A new taskbar got the component's plain image.
    if (g_showsMuted)
        SetShellImage(g_mutedImage.get());
}

void ToggleMuteFromIcon()
{
    if (ToggleSystemMute())
        CheckVolumeChange();
}

BOOL HandleTrayIconMessage(UINT mouseMessage)
{
    // The pointer is on the icon: where it lies now is worth knowing before
    // the wheel turns there.
    if (GetTickCount() - g_iconAreaAskedAt >= kIconAreaMinMs) {
        g_iconAreaAskedAt = GetTickCount();
        RefreshIconArea(g_mainWindow, kTrayIconId);
    }
    if (mouseMessage == WM_MBUTTONUP) {
        if (!CombinationHeld())
            ToggleMuteFromIcon();
        return FALSE;
    }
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
    // Greyed where only the wave-output volume is at hand: it has no switch.
    const UINT muteFlags = (GetVolumeState().muted ? MF_CHECKED : MF_UNCHECKED) |
                           (SystemMixerCanMute() ? MF_ENABLED : MF_GRAYED);
    AppendItem(menu.get(), MF_STRING | muteFlags, kCmdMute, g_lang.GetLangString(IDS_MENU_MUTE));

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
