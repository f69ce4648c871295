#include "windows/app/info_dialog.h"

#include <commctrl.h>
#include <shellapi.h>

#include "windows/handles/handle_owners.h"
#include "windows/outside/components.h"
#include "windows/resources/resource_ids.h"

namespace {

// One info dialog at most is open: the main window is disabled meanwhile.
UniqueIcon s_dialogIcon;

void OnInitDialog(HWND dialog)
{
    KRN_SetWindowFont(GetDlgItem(dialog, IDC_INFO_NAME), KRN_hFontBold, 1);
    s_dialogIcon.reset(static_cast<HICON>(LoadImageW(g_core.GetInstance(), MAKEINTRESOURCEW(IDI_SONARO),
                                                     IMAGE_ICON, 32, 32, LR_COLOR)));
    SetDlgItemTextW(dialog, IDC_INFO_VERSION, g_core.GetFullVersionString());
    SendDlgItemMessageW(dialog, IDC_INFO_ICON, STM_SETICON, reinterpret_cast<WPARAM>(s_dialogIcon.get()), 0);
    // The focus starts on OK, though the links come first in the tab order.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDOK)), TRUE);
}

INT_PTR OnCommand(HWND dialog, int id)
{
    switch (id) {
    case IDOK:
    case IDCANCEL:
        EndDialog(dialog, id);
        return TRUE;
    default:
        return FALSE;
    }
}

// The links (SysLink controls) tell of a click or of Enter.
INT_PTR OnNotify(HWND dialog, const NMHDR& header)
{
    if (header.code != NM_CLICK && header.code != NM_RETURN)
        return FALSE;
    switch (header.idFrom) {
    case IDC_INFO_WEBSITE:
        ShellExecuteW(dialog, nullptr, L"" SONARO_WEBSITE_URL, nullptr, nullptr, SW_SHOW);
        return TRUE;
    case IDC_INFO_TERMS:
        ShellExecuteW(dialog, nullptr, g_lang.GetLangString(IDS_TERMS_URL), nullptr, nullptr, SW_SHOW);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK InfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        return FALSE; // the focus is set
    case WM_COMMAND:
        return OnCommand(dialog, LOWORD(wParam));
    case WM_NOTIFY:
        return OnNotify(dialog, *reinterpret_cast<const NMHDR*>(lParam));
    case WM_DESTROY:
        // The control is going too; the icon it borrowed can go now.
        s_dialogIcon.reset();
        return FALSE;
    default:
        return FALSE;
    }
}
