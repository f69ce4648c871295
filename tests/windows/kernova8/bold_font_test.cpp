// The bold dialog font and the call that hands it to a control.
#include "core_fixture.h"

using coretest::CoreTest;

// The bold dialog font must be created once, be MS Shell Dlg at 8 points in bold, and be the
// handle a control reports after it is given that font.
TEST_F(CoreTest, BoldFontIsTheDialogFontInBoldAndReachesAControl)
{
    ASSERT_NE(KRN_hFontBold, nullptr);
    LOGFONTW font = {};
    ASSERT_EQ(GetObjectW(KRN_hFontBold, sizeof(font), &font), static_cast<int>(sizeof(font)));
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_STREQ(font.lfFaceName, L"MS Shell Dlg");
    HDC screen = GetDC(nullptr);
    // A negative lfHeight asks for a character height. For 8 points at the screen's dots per inch,
    // 96 DPI gives MulDiv(8, 96, 72), which rounds 10.67 to 11, so the expected value is -11.
    EXPECT_EQ(font.lfHeight, -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(nullptr, screen);

    HFONT first = KRN_hFontBold;
    KRN_EXECORE another;
    coretest::InitCore(another);
    // A second core's initialisation must keep the same handle, so a control given the font
    // earlier still holds a live font object.
    EXPECT_EQ(KRN_hFontBold, first) << "controls may still use the first font";

    HWND label = CreateWindowExW(0, L"STATIC", L"Bold", WS_POPUP, 0, 0, 80, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(label, nullptr);
    KRN_SetWindowFont(label, KRN_hFontBold, 1);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)), KRN_hFontBold);
    DestroyWindow(label);
}
