// PNX_HandleStaticLink: a plain static of a dialog that looks and acts like a
// link, set up on the first message that finds it and released with the dialog.
#include "pnx_systrayicon.h"

namespace {

// Set on the static once it is a link; the second holds its underlined font.
const wchar_t kLinkProp[] = L"Panelix.Link";
const wchar_t kLinkFontProp[] = L"Panelix.LinkFont";

const COLORREF kLinkColour = RGB(0, 102, 204);

COLORREF LinkColour()
{
    // High contrast chooses its own colours; a fixed blue could be unreadable there.
    HIGHCONTRASTW highContrast = {};
    highContrast.cbSize = sizeof highContrast;
    if (SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof highContrast, &highContrast, 0) &&
        (highContrast.dwFlags & HCF_HIGHCONTRASTON)) {
        return GetSysColor(COLOR_HOTLIGHT);
    }
    return kLinkColour;
}

HFONT FontOf(HWND window)
{
    return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
}

void MakeLink(HWND dialog, HWND link)
{
    // With SS_NOTIFY the static takes the mouse instead of passing it to the
    // dialog, and tells the dialog of a click as WM_COMMAND(id, STN_CLICKED).
    SetWindowLongPtrW(link, GWL_STYLE, GetWindowLongPtrW(link, GWL_STYLE) | SS_NOTIFY);
    SetPropW(link, kLinkProp, reinterpret_cast<HANDLE>(1));

    HFONT base = FontOf(link);
    if (!base) {
        base = FontOf(dialog);
    }
    if (!base) {
        base = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    LOGFONTW logFont;
    if (GetObjectW(base, sizeof logFont, &logFont) != sizeof logFont) {
        return;
    }
    logFont.lfUnderline = TRUE;
    HFONT underlined = CreateFontIndirectW(&logFont);
    if (underlined) {
        SetPropW(link, kLinkFontProp, underlined);
        SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(underlined), TRUE);
    }
}

void ReleaseLink(HWND dialog, HWND link)
{
    RemovePropW(link, kLinkProp);
    HFONT underlined = static_cast<HFONT>(RemovePropW(link, kLinkFontProp));
    if (underlined) {
        // The static must not keep a deleted font for what remains of its life.
        SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(dialog)), FALSE);
        DeleteObject(underlined);
    }
}

INT_PTR OnCtlColorStatic(HWND dialog, HDC dc, HWND link)
{
    // The dialog's usual background; DefDlgProc would call the dialog's
    // procedure, and so this handler, again.
    INT_PTR brush = static_cast<INT_PTR>(
        DefWindowProcW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(link)));
    SetTextColor(dc, LinkColour());
    return brush;
}

INT_PTR OnSetCursor(HWND dialog)
{
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

} // namespace

INT_PTR PNX_HandleStaticLink(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Before WM_INITDIALOG the controls may not exist yet; a later message finds them.
    HWND link = GetDlgItem(dialog, id);
    if (!link) {
        return 0;
    }
    if (message == WM_DESTROY) {
        // The dialog's children are still alive here, and gone by WM_NCDESTROY.
        ReleaseLink(dialog, link);
        return 0;
    }
    if (!GetPropW(link, kLinkProp)) {
        MakeLink(dialog, link);
    }

    switch (message) {
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == link) {
            return OnCtlColorStatic(dialog, reinterpret_cast<HDC>(wParam), link);
        }
        return 0;
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wParam) == link) {
            return OnSetCursor(dialog);
        }
        return 0;
    case WM_COMMAND:
        // A double click would otherwise reach the dialog as a second command
        // and open the link twice; the first click has already done it.
        if (reinterpret_cast<HWND>(lParam) == link && HIWORD(wParam) == STN_DBLCLK) {
            return TRUE;
        }
        return 0;
    default:
        return 0;
    }
}
