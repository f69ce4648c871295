// Link-like statics: a dialog in the manner of the program's info dialog,
// with two links and a plain static, all offered to the link handler first.
#include <gtest/gtest.h>
#include <windows.h>

#include <utility>
#include <vector>

#include "pnx_systrayicon.h"

namespace {

constexpr int kWebsiteLink = 134;
constexpr int kTermsLink = 1017;
constexpr int kPlainStatic = 1006;

// What reached the dialog's own handling, past the link handler.
struct DialogLog {
    int initDialog = 0;
    int destroy = 0;
    std::vector<std::pair<int, int>> commands; // id, notification code
};
DialogLog g_log;

// Each message goes first to the handler for the website link, then to the one for the terms link;
// a nonzero result is returned as is and the dialog's own switch never sees it, which is how the
// tests tell what the handler kept.
INT_PTR CALLBACK LinkDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (INT_PTR r = PNX_HandleStaticLink(dialog, kWebsiteLink, message, wParam, lParam)) {
        return r;
    }
    if (INT_PTR r = PNX_HandleStaticLink(dialog, kTermsLink, message, wParam, lParam)) {
        return r;
    }
    switch (message) {
    case WM_INITDIALOG:
        // Counted during CreateDialogIndirectParamW, which is why SetUp resets g_log before it
        // creates the dialog.
        ++g_log.initDialog;
        return TRUE;
    case WM_COMMAND:
        // Records the id and notification code, and returns FALSE to leave default processing to
        // the dialog manager.
        g_log.commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return FALSE;
    case WM_DESTROY:
        ++g_log.destroy;
        return FALSE;
    default:
        return FALSE;
    }
}

// An in-memory dialog template: DLGTEMPLATE, then each control DWORD-aligned.
class TemplateBuilder {
public:
    TemplateBuilder(short cx, short cy, const wchar_t* title)
    {
        // DS_SETFONT makes the point size and face name at the end of the header required.
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        PutDword(style);
        PutDword(0);
        // Index of the control count word, written as 0 here and raised by each AddControl.
        m_countAt = m_words.size();
        Put(0);
        for (short v : {short(0), short(0), cx, cy}) {
            Put(static_cast<WORD>(v));
        }
        Put(0); // no menu
        Put(0); // the standard dialog class
        PutText(title);
        Put(8);
        PutText(L"MS Shell Dlg");
    }

    void AddStatic(int id, short x, short y, short cx, short cy, const wchar_t* text)
    {
        // Statics get SS_LEFT without SS_NOTIFY; such a static on its own sends no clicks and
        // answers hit tests as transparent, which is what the plain static is expected to keep.
        AddControl(0x0082, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, id, x, y, cx, cy, text);
    }
    void AddButton(int id, short x, short y, short cx, short cy, const wchar_t* text)
    {
        AddControl(0x0080, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, id, x, y, cx,
                   cy, text);
    }
    // The pointer is valid only while the builder lives and gains no controls; SetUp creates the
    // dialog before the builder goes out of scope.
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    void AddControl(WORD atom, DWORD style, int id, short x, short y, short cx, short cy,
                    const wchar_t* text)
    {
        // Each item must start on a DWORD boundary, and an odd word count means half a DWORD: the
        // header here is 43 words (11 fixed, 18 for the title, 1 for the size, 13 for the face),
        // so the first control gets one padding word.
        if (m_words.size() % 2) {
            Put(0);
        }
        PutDword(style);
        PutDword(0);
        for (short v : {x, y, cx, cy}) {
            Put(static_cast<WORD>(v));
        }
        Put(static_cast<WORD>(id));
        // 0xFFFF says the next word is a predefined class ordinal, not a class name string.
        Put(0xFFFF);
        Put(atom);
        PutText(text);
        Put(0); // no creation data
        // Raises the count in the header in place, so any number of controls can be added after
        // the constructor.
        ++m_words[m_countAt];
    }
    void Put(WORD w) { m_words.push_back(w); }
    void PutDword(DWORD d)
    {
        Put(LOWORD(d));
        Put(HIWORD(d));
    }
    // Copies each wchar_t as one WORD, which holds because wchar_t is 16 bits on Windows, then
    // writes the terminator.
    void PutText(const wchar_t* text)
    {
        for (; *text; ++text) {
            Put(static_cast<WORD>(*text));
        }
        Put(0);
    }

    std::vector<WORD> m_words;
    size_t m_countAt = 0;
};

bool IsUnderlined(HFONT font, LOGFONTW* out = nullptr)
{
    LOGFONTW logFont = {};
    // A handle that is not a font makes GetObjectW fail; the expectation records the failure, and
    // the zeroed LOGFONTW then reports no underline.
    EXPECT_EQ(GetObjectW(font, sizeof logFont, &logFont), int(sizeof logFont));
    if (out) {
        *out = logFont;
    }
    return logFont.lfUnderline != 0;
}

HFONT FontOf(HWND window)
{
    return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
}

class StaticLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log = DialogLog();
        TemplateBuilder dialogTemplate(223, 108, L"Info about Sonaro");
        dialogTemplate.AddButton(IDOK, 166, 87, 50, 14, L"OK");
        dialogTemplate.AddStatic(kPlainStatic, 37, 7, 179, 8, L"Orvane Sonaro");
        dialogTemplate.AddStatic(kWebsiteLink, 37, 50, 98, 8, L"https://www.orvane.example/");
        dialogTemplate.AddStatic(kTermsLink, 37, 59, 43, 8, L"Terms of Use");
        // A modeless dialog: creation returns at once and every test drives it with sent messages,
        // so no message loop is needed.
        m_dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), dialogTemplate.get(),
                                              nullptr, LinkDialogProc, 0);
        // Left hidden: every message here is sent, and hiding a shown window
        // costs Wine two seconds without a window manager.
        ASSERT_NE(m_dialog, nullptr);
    }
    void TearDown() override
    {
        if (IsWindow(m_dialog)) {
            DestroyWindow(m_dialog);
        }
    }
    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }

    void Click(int id, bool doubleClick = false)
    {
        HWND control = Item(id);
        SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        // Added after the first click, this gives the down, up, double-click, up order in which a
        // double click arrives.
        if (doubleClick) {
            SendMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
            SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        }
    }

    LRESULT HitTest(int id) const
    {
        RECT rc;
        GetWindowRect(Item(id), &rc);
        // WM_NCHITTEST takes screen coordinates, so the point is two pixels inside the control's
        // window rectangle.
        return SendMessageW(Item(id), WM_NCHITTEST, 0, MAKELPARAM(rc.left + 2, rc.top + 2));
    }

    HWND m_dialog = nullptr;
};

} // namespace

TEST_F(StaticLink, ClickReachesTheDialogAsItsCommand)
{
    EXPECT_EQ(g_log.initDialog, 1) << "WM_INITDIALOG is the dialog's own";
    using Commands = std::vector<std::pair<int, int>>;
    for (int id : {kWebsiteLink, kTermsLink}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(HitTest(id), HTCLIENT) << "the mouse reaches the link itself";
        g_log.commands.clear();
        Click(id);
        EXPECT_EQ(g_log.commands, (Commands{{id, STN_CLICKED}}));
        g_log.commands.clear();
        Click(id, true);
        EXPECT_EQ(g_log.commands, (Commands{{id, STN_CLICKED}})) << "a double click opens it once";
    }
    g_log.commands.clear();
    Click(kPlainStatic);
    EXPECT_TRUE(g_log.commands.empty()) << "a plain static stays inert";
    // HTTRANSPARENT passes the mouse to the dialog beneath, so the plain static gets no click to
    // report.
    EXPECT_EQ(HitTest(kPlainStatic), HTTRANSPARENT);
}

TEST_F(StaticLink, LooksLikeALinkWhereTheMouseIs)
{
    LOGFONTW dialogFont = {};
    ASSERT_FALSE(IsUnderlined(FontOf(m_dialog), &dialogFont));
    EXPECT_FALSE(IsUnderlined(FontOf(Item(kPlainStatic))));

    HDC dc = GetDC(m_dialog);
    for (int id : {kWebsiteLink, kTermsLink}) {
        SCOPED_TRACE(id);
        HWND link = Item(id);
        LOGFONTW linkFont = {};
        EXPECT_TRUE(IsUnderlined(FontOf(link), &linkFont));
        EXPECT_EQ(linkFont.lfHeight, dialogFont.lfHeight);
        EXPECT_STREQ(linkFont.lfFaceName, dialogFont.lfFaceName);

        // The text colour is set to the default first, so a changed colour after the call can only
        // come from the link handling.
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        EXPECT_NE(SendMessageW(m_dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(link)),
                  0)
            << "a background brush";
        EXPECT_NE(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));

        // Reset to the arrow each time, so the hand afterwards proves the handler set it for this
        // link.
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        EXPECT_EQ(SendMessageW(m_dialog, WM_SETCURSOR, reinterpret_cast<WPARAM>(link),
                               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
                  TRUE);
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    }

    // The plain static's colour and cursor are not the link handler's business.
    HWND plain = Item(kPlainStatic);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    for (int id : {kWebsiteLink, kTermsLink}) {
        // Handed the plain static's handle, both link handlers must return 0 and leave the DC's
        // text colour alone.
        EXPECT_EQ(PNX_HandleStaticLink(m_dialog, id, WM_CTLCOLORSTATIC,
                                       reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(plain)),
                  0);
        EXPECT_EQ(PNX_HandleStaticLink(m_dialog, id, WM_SETCURSOR, reinterpret_cast<WPARAM>(plain),
                                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
                  0);
    }
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
    ReleaseDC(m_dialog, dc);
}

TEST_F(StaticLink, LeavesTheDialogsOwnMessagesToIt)
{
    HWND link = Item(kWebsiteLink);
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {"WM_INITDIALOG", WM_INITDIALOG, 0, 0},
        {"WM_TIMER", WM_TIMER, 4001, 0},
        {"WM_COMMAND OK", WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0},
        {"WM_COMMAND of the link's click", WM_COMMAND, MAKEWPARAM(kWebsiteLink, STN_CLICKED),
         reinterpret_cast<LPARAM>(link)},
        {"WM_COMMAND of the other link", WM_COMMAND, MAKEWPARAM(kTermsLink, STN_CLICKED),
         reinterpret_cast<LPARAM>(Item(kTermsLink))},
        {"WM_CLOSE", WM_CLOSE, 0, 0},
    };
    for (const Case& c : cases) {
        // Every case, even the STN_CLICKED of the website link itself, must come back 0 so that
        // the dialog procedure still gets it.
        EXPECT_EQ(PNX_HandleStaticLink(m_dialog, kWebsiteLink, c.message, c.wParam, c.lParam), 0)
            << c.name;
    }
}

TEST_F(StaticLink, ReleasesItsFontsWithTheDialog)
{
    HFONT website = FontOf(Item(kWebsiteLink));
    HFONT terms = FontOf(Item(kTermsLink));
    // Each link has its own font object, so each must be deleted with the dialog.
    ASSERT_NE(website, terms) << "one font per link";
    ASSERT_EQ(GetObjectType(website), DWORD(OBJ_FONT));

    DestroyWindow(m_dialog);
    EXPECT_EQ(g_log.destroy, 1) << "WM_DESTROY still reaches the dialog";
    // GetObjectType returns 0 for a handle that no longer names a GDI object, showing both fonts
    // were deleted when the dialog was destroyed.
    EXPECT_EQ(GetObjectType(website), 0u);
    EXPECT_EQ(GetObjectType(terms), 0u);
}
