// KRN_hFontBold, a bold "MS Shell Dlg" at the dialogs' 8 points, and
// KRN_SetWindowFont.
#include "bold_font.h"

#include "krn_execore.h"

KRN_API HFONT KRN_hFontBold = nullptr;

namespace {

// Lives until the DLL is unloaded: the exported handle must stay valid as
// long as any control may draw with it.
UniqueFont g_boldFont;

constexpr int kDialogFontPoints = 8;

} // namespace

namespace krn {

void CreateBoldFontOnce()
{
    if (g_boldFont)
        return;
    int pixelsPerInch = 96;
    {
        UniqueScreenDc screen(GetDC(nullptr));
        if (screen)
            pixelsPerInch = GetDeviceCaps(screen.get(), LOGPIXELSY);
    }
    LOGFONTW font = {};
    font.lfHeight = -MulDiv(kDialogFontPoints, pixelsPerInch, 72);
    font.lfWeight = FW_BOLD;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(font.lfFaceName, L"MS Shell Dlg", LF_FACESIZE);
    g_boldFont.reset(CreateFontIndirectW(&font));
    KRN_hFontBold = g_boldFont.get();
}

} // namespace krn

KRN_API void KRN_SetWindowFont(HWND window, HFONT font, int redraw)
{
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), MAKELPARAM(redraw ? TRUE : FALSE, 0));
}
