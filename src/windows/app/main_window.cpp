#include "windows/app/main_window.h"

#include <shellapi.h>

#include "core/input/arrow_keys.h"
#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "core/volume/volume_control.h"
#include "windows/app/info_dialog.h"
#include "windows/feedback/app_step_popup.h"
#include "windows/feedback/trailer_window.h"
#include "windows/feedback/tray_menu.h"
#include "windows/feedback/volume_monitor.h"
#include "windows/input/hook_thread.h"
#include "windows/outside/components.h"
#include "windows/resources/resource_ids.h"
#include "windows/resources/ui_ids.h"
#include "windows/settings/settings_dialog.h"
#include "windows/volume/system_mixer.h"
#include "windows/volume/volume_thread.h"

namespace {

// The style bit lives on the dialog class, shared by every dialog of the
// program: it shadows the splash and whatever dialog opens before it hides.
void SetDropShadow(HWND window, bool on)
{
    DWORD style = GetClassLongW(window, GCL_STYLE);
    style = on ? (style | CS_DROPSHADOW) : (style & ~static_cast<DWORD>(CS_DROPSHADOW));
    SetClassLongW(window, GCL_STYLE, static_cast<LONG>(style));
}

// The template's dialog units match the 400 x 180 picture only for the font
// metrics of 96 dpi; elsewhere the window is fitted to the picture, keeping
// the centre the dialog manager chose.
void FitToSplashPicture(HWND window)
{
    RECT picture;
    RECT frame;
    HWND pictureControl = GetWindow(window, GW_CHILD);
    if (!pictureControl || !GetWindowRect(pictureControl, &picture) || !GetWindowRect(window, &frame))
        return;
    const int width = picture.right - picture.left;
    const int height = picture.bottom - picture.top;
    const int left = (frame.left + frame.right - width) / 2;
    const int top = (frame.top + frame.bottom - height) / 2;
    SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// An option store that does not keep a value gets a warning, once per start.
void ProbeOptionStore(HWND window)
{
    g_core.SetOptionBOOL(opt::kIsTrue, 1);
    if (g_core.GetOptionBOOL(opt::kIsTrue, 0) == 0)
        PNX_ShowWarning(window, g_lang.GetLangString(IDS_STORE_HEADLINE),
                        g_lang.GetLangString(IDS_STORE_TEXT), g_core.GetApplicationFullName());
}

// The arrow keys are asked for only while they may step: a tick that finds
// the option off would wake the processor for nothing.
void UpdateArrowKeysTimer(HWND window)
{
    if (ReadOptionBOOL(opt::kTriggerArrowKeys, 0))
        SetTimer(window, kTimerArrowKeys, kArrowKeysPeriodMs, nullptr);
    else
        KillTimer(window, kTimerArrowKeys);
}

// Explorer tells every top-level window once a new taskbar is up.
UINT TaskbarCreatedMessage()
{
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

// The monitor polls only where nothing tells it of a change: with the
// wave-output fallback, or an endpoint that refused the level watch. Asked
// again after every check, since the endpoint may come or go with a device.
void UpdateMonitorTimer(HWND window)
{
    // Set only when it is not running: setting it again would restart its
    // period at every tick.
    static bool polling = false;
    const bool poll = !SystemMixerAnnouncesChanges();
    if (poll == polling)
        return;
    polling = poll;
    if (poll)
        SetTimer(window, kTimerMonitor, kMonitorPeriodMs, nullptr);
    else
        KillTimer(window, kTimerMonitor);
}

void CheckVolumeChangeAndPoll(HWND window)
{
    CheckVolumeChange();
    UpdateMonitorTimer(window);
}

void StartHookThread()
{
    HANDLE thread = CreateThread(nullptr, 0, HookThreadProc, nullptr, 0, nullptr);
    // The thread runs for the life of the process; nothing waits for it.
    if (thread)
        CloseHandle(thread);
}

// The order matters: the icon is visible before the store warning, and the
// monitor learns the level before its first tick.
void OnInitDialog(HWND window)
{
    FitToSplashPicture(window);
    SetUpTrayIcon(window);
    ProbeOptionStore(window);
    SetDropShadow(window, true);
    SetStepListener(window, kVolumeSteppedMessage);
    SetAppStepListener(window, kAppSteppedMessage);
    SetOptionsListener(window, kOptionsChangedMessage);
    StartHookThread();
    // This thread's own mixer then watches the endpoint it reads from.
    SetMixerChangeListener(window, kVolumeSteppedMessage);
    g_lastSeenVolume = GetVolumeState();
    UpdateMonitorTimer(window);
    UpdateArrowKeysTimer(window);
    SetTimer(window, kTimerIconPlace, kIconPlacePeriodMs, nullptr);
    // Elevated, the program would not hear the unelevated shell otherwise.
    ChangeWindowMessageFilterEx(window, TaskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
    g_hTrailerWnd = g_lang.LoadDialog(IDD_TRAILER, window, TrailerDlgProc);
    SetTimer(window, kTimerSplash, kSplashPeriodMs, nullptr);
    // Handled at once: the settings dialog opens before the splash shows.
    if (g_core.IsFirstRun())
        SendMessageW(window, WM_COMMAND, kCmdSettings, 0);
}

void OnTimer(HWND window, UINT_PTR id)
{
    switch (id) {
    case kTimerMonitor:
        CheckVolumeChangeAndPoll(window);
        break;
    case kTimerSplash:
        HideSplash(window);
        break;
    case kTimerArrowKeys:
        PollArrowKeys();
        break;
    case kTimerIconPlace:
        RefreshTrayIcon();
        // Back to the slow period after the check that followed a new taskbar.
        SetTimer(window, kTimerIconPlace, kIconPlacePeriodMs, nullptr);
        break;
    default:
        break;
    }
}

INT_PTR OnCommand(HWND window, int id)
{
    switch (id) {
    case kCmdCancel:
    case kCmdExit:
        EndDialog(window, id);
        return TRUE;
    case kCmdSettings:
        g_lang.ShowDialog(IDD_SETTINGS, window, SettingsDlgProc);
        UpdateArrowKeysTimer(window);
        return TRUE;
    case kCmdMute:
        ToggleMuteFromIcon();
        return TRUE;
    case kCmdInfo:
        g_lang.ShowDialog(IDD_INFO, window, InfoDlgProc);
        return TRUE;
    case kCmdWebsite:
        ShellExecuteW(window, nullptr, L"" SONARO_WEBSITE_URL, nullptr, nullptr, SW_SHOW);
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

void HideSplash(HWND mainWindow)
{
    // The timer is never stopped: each tick finds the window hidden already.
    ShowWindow(mainWindow, SW_HIDE);
    SetDropShadow(mainWindow, false);
}

INT_PTR CALLBACK MainDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The component puts the icon back on the new taskbar by itself; its
    // place and the muted image are asked for once it has had time to.
    if (message == TaskbarCreatedMessage()) {
        SetTimer(dialog, kTimerIconPlace, kIconPlaceAfterTaskbarMs, nullptr);
        return FALSE;
    }
    switch (message) {
    case WM_DISPLAYCHANGE:
        RefreshTrayIcon();
        return FALSE;
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        return TRUE;
    case WM_TIMER:
        OnTimer(dialog, wParam);
        return FALSE;
    case kTrayIconMessage:
        return HandleTrayIconMessage(static_cast<UINT>(lParam));
    case kVolumeSteppedMessage:
        CheckVolumeChangeAndPoll(dialog);
        return TRUE;
    case kAppSteppedMessage: {
        AppStepResult result;
        if (TakeAppStepResult(&result))
            ShowAppStep(result);
        return TRUE;
    }
    case kOptionsChangedMessage:
        UpdateArrowKeysTimer(dialog);
        return TRUE;
    case WM_COMMAND:
        return OnCommand(dialog, LOWORD(wParam));
    case WM_DESTROY:
        RemoveTrayIcon();
        return FALSE;
    default:
        return FALSE;
    }
}
