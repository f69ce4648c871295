#include "windows/app/info_dialog.h"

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
}

INT_PTR OnCommand(HWND dialog, int id)
{
    switch (id) {
    case IDOK:
    case IDCANCEL:
        EndDialog(dialog, id);
        return TRUE;
    case IDC_INFO_WEBSITE:
        ShellExecuteW(dialog, nullptr, L"" SONARO_WEBSITE_URL, nullptr, nullptr, SW_SHOW);
        return FALSE;
    case IDC_INFO_TERMS:
        ShellExecuteW(dialog, nullptr, g_lang.GetLangString(IDS_TERMS_URL), nullptr, nullptr, SW_SHOW);
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK InfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The link handler sees every message first; what it consumes stops here.
    if (INT_PTR handled = PNX_HandleStaticLink(dialog, IDC_INFO_WEBSITE, message, wParam, lParam))
        return handled;
    if (INT_PTR handled = PNX_HandleStaticLink(dialog, IDC_INFO_TERMS, message, wParam, lParam))
        return handled;

    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        return OnCommand(dialog, LOWORD(wParam));
    case WM_DESTROY:
        // The control is going too; the icon it borrowed can go now.
        s_dialogIcon.reset();
        return FALSE;
    default:
        return FALSE;
    }
}
