#include "windows/settings/settings_dialog.h"

#include <commctrl.h>

#include "core/settings/option_names.h"
#include "core/volume/volume_control.h"
#include "windows/outside/components.h"
#include "windows/resources/resource_ids.h"
#include "windows/resources/ui_ids.h"
#include "windows/settings/autostart_entry.h"

namespace {

// A check box shows 1 for any stored flag that is not 0.
void SetCheckFromOption(HWND dialog, int control, const wchar_t* name, int defaultValue)
{
    int checked = g_core.GetOptionBOOL(name, defaultValue) != 0 ? BST_CHECKED : BST_UNCHECKED;
    SendDlgItemMessageW(dialog, control, BM_SETCHECK, checked, 0);
}

int CheckState(HWND dialog, int control)
{
    return SendDlgItemMessageW(dialog, control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void StoreCheck(HWND dialog, int control, const wchar_t* name)
{
    g_core.SetOptionBOOL(name, CheckState(dialog, control));
}

// With Shift in the combination the wheel with Shift could not be told from
// the combination itself: the box is greyed and the note says why.
void FollowShift(HWND dialog)
{
    const bool shift = CheckState(dialog, IDC_SET_SHIFT) != 0;
    EnableWindow(GetDlgItem(dialog, IDC_SET_APPWHEEL), shift ? FALSE : TRUE);
    ShowWindow(GetDlgItem(dialog, IDC_SET_APPWHEEL_NOTE), shift ? SW_SHOW : SW_HIDE);
}

INT_PTR OnInitDialog(HWND dialog)
{
    // The wheel switch is read under its older spelling; the store ignores case.
    SetCheckFromOption(dialog, IDC_SET_MOUSEWHEEL, opt::kTriggerMousewheel, 1);
    SetCheckFromOption(dialog, IDC_SET_ARROWKEYS, opt::kTriggerArrowKeys, 0);
    SetCheckFromOption(dialog, IDC_SET_PAGEKEYS, opt::kTriggerPageUpDownKeys, 0);
    SetCheckFromOption(dialog, IDC_SET_CTRL, opt::kHotkeyControl, 1);
    SetCheckFromOption(dialog, IDC_SET_ALT, opt::kHotkeyAlt, 1);
    SetCheckFromOption(dialog, IDC_SET_SHIFT, opt::kHotkeyShift, 0);
    SetCheckFromOption(dialog, IDC_SET_WHEELOVERICON, opt::kWheelOverIcon, 1);
    SetCheckFromOption(dialog, IDC_SET_APPWHEEL, opt::kAppWheel, 1);
    FollowShift(dialog);
    SendDlgItemMessageW(dialog, IDC_SET_AUTOSTART, BM_SETCHECK,
                        IsAutostartEnabled(g_core.GetApplicationInternal()) ? BST_CHECKED : BST_UNCHECKED, 0);
    // Any flag other than 0 shows checked, as for every other box, rather than
    // leaving the look of a value such as 2 to the control.
    SetCheckFromOption(dialog, IDC_SET_NOTIFY, opt::kShowTrailerWnd, 1);
    SetTimer(dialog, kTimerSettingsProgress, kSettingsProgressMs, nullptr);
    // The focus starts on OK, though the tab order starts at the top left.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDOK)), TRUE);
    return FALSE;
}

INT_PTR OnTimer(HWND dialog, UINT_PTR id)
{
    if (id != kTimerSettingsProgress)
        return FALSE;
    int level = static_cast<int>(GetVolumePercent());
    SendDlgItemMessageW(dialog, IDC_SET_PROGRESS, PBM_SETPOS, level, 0);
    return TRUE;
}

// Every OK stores every choice, changed or not; the hook thread may read the
// options between two of these writes.
INT_PTR OnOk(HWND dialog)
{
    StoreCheck(dialog, IDC_SET_MOUSEWHEEL, opt::kTriggerMouseWheel);
    StoreCheck(dialog, IDC_SET_ARROWKEYS, opt::kTriggerArrowKeys);
    StoreCheck(dialog, IDC_SET_PAGEKEYS, opt::kTriggerPageUpDownKeys);
    StoreCheck(dialog, IDC_SET_CTRL, opt::kHotkeyControl);
    StoreCheck(dialog, IDC_SET_ALT, opt::kHotkeyAlt);
    StoreCheck(dialog, IDC_SET_SHIFT, opt::kHotkeyShift);
    StoreCheck(dialog, IDC_SET_WHEELOVERICON, opt::kWheelOverIcon);
    // Kept as the user left it while greyed: it counts again without Shift.
    StoreCheck(dialog, IDC_SET_APPWHEEL, opt::kAppWheel);
    SetAutostart(CheckState(dialog, IDC_SET_AUTOSTART), g_core.GetApplicationInternal());
    StoreCheck(dialog, IDC_SET_NOTIFY, opt::kShowTrailerWnd);
    EndDialog(dialog, IDOK);
    return TRUE;
}

INT_PTR OnCommand(HWND dialog, int command)
{
    switch (command) {
    case IDC_SET_SHIFT:
        FollowShift(dialog);
        return TRUE;
    case IDOK:
        return OnOk(dialog);
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

// The language link (a SysLink) tells of a click or of Enter.
INT_PTR OnNotify(HWND dialog, const NMHDR& header)
{
    if (header.idFrom != IDC_SET_LANGUAGE || (header.code != NM_CLICK && header.code != NM_RETURN))
        return FALSE;
    // The dialog stays open with its boxes as they are; no text is reloaded.
    g_lang.LanguageSettingsDialog(dialog);
    return TRUE;
}

} // namespace

INT_PTR CALLBACK SettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog);
    case WM_TIMER:
        return OnTimer(dialog, wParam);
    case WM_COMMAND:
        return OnCommand(dialog, LOWORD(wParam));
    case WM_NOTIFY:
        return OnNotify(dialog, *reinterpret_cast<const NMHDR*>(lParam));
    default:
        return FALSE;
    }
}
