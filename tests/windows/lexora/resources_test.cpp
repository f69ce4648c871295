// The compiled resources: what is filed under which language, the key facts
// of templates 141 and 129 as the dialog manager builds them, the version
// information and the manifest.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <cwctype>
#include <set>
#include <string>
#include <vector>

#include "lexora_test_support.h"
#include "core/texts/texts.h"
#include "windows/resources/resource_ids.h"

using namespace lexoratest;

namespace {

// The search state for MatchLanguage: the language asked for, and whether it has been seen.
struct LanguageFound {
    WORD wanted;
    bool found;
};

BOOL CALLBACK MatchLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param)
{
    auto* search = reinterpret_cast<LanguageFound*>(param);
    // The callback always returns TRUE, so every language is visited; found stays true once set.
    search->found = search->found || language == search->wanted;
    return TRUE;
}

bool IsFiledUnder(LPCWSTR type, unsigned id, WORD language)
{
    LanguageFound search{language, false};
    // When the resource does not exist at all, the enumeration finds nothing and found stays
    // false, so "absent" and "not under this language" both read as false.
    EnumResourceLanguagesW(GetModuleHandleW(nullptr), type, MAKEINTRESOURCEW(id), MatchLanguage,
                           reinterpret_cast<LONG_PTR>(&search));
    return search.found;
}

TEST(Resources, EachIsFiledUnderItsLanguages)
{
    struct Row {
        const char* what;
        LPCWSTR type;
        unsigned id;
        WORD language;
        bool present;
    };
    // String block 1 holds the first sixteen string ids. German texts are filed under 0x0800
    // instead of 1031, IDD_MAIN and IDD_TRAILER only under 1031, and the version only under 1033.
    const Row rows[] = {
        {"texts English", RT_STRING, 1, 1033, true},
        {"texts German", RT_STRING, 1, 0x0800, true},
        {"texts not under 1031", RT_STRING, 1, 1031, false},
        {"main window", RT_DIALOG, IDD_MAIN, 1031, true},
        {"main window once", RT_DIALOG, IDD_MAIN, 1033, false},
        {"trailer", RT_DIALOG, IDD_TRAILER, 1031, true},
        {"trailer once", RT_DIALOG, IDD_TRAILER, 1033, false},
        {"info English", RT_DIALOG, IDD_INFO, 1033, true},
        {"info German", RT_DIALOG, IDD_INFO, 1031, true},
        {"settings English", RT_DIALOG, IDD_SETTINGS, 1033, true},
        {"settings German", RT_DIALOG, IDD_SETTINGS, 1031, true},
        {"icon", RT_GROUP_ICON, IDI_SONARO, 1031, true},
        {"muted icon", RT_GROUP_ICON, IDI_SONARO_MUTED, 1031, true},
        {"splash", RT_BITMAP, IDB_SPLASH, 1031, true},
        {"version under its translation's language", RT_VERSION, 1, 1033, true},
        {"version once", RT_VERSION, 1, 1031, false},
        {"manifest", RT_MANIFEST, 1, 1033, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IsFiledUnder(row.type, row.id, row.language), row.present) << row.what;

    // The German letters survived the resource compiler as UTF-16.
    HRSRC hResource = FindResourceExW(nullptr, RT_STRING, MAKEINTRESOURCEW(1), 0x0800);
    ASSERT_NE(hResource, nullptr);
    const auto* block = static_cast<const WCHAR*>(LockResource(LoadResource(nullptr, hResource)));
    // A string block holds length-counted strings without terminators, so it is searched as one
    // raw wide buffer of the resource's size.
    std::wstring raw(block, SizeofResource(nullptr, hResource) / sizeof(WCHAR));
    EXPECT_NE(raw.find(L"Aktuelle Lautst\u00e4rke:   %3.0f%%"), std::wstring::npos);
    EXPECT_NE(raw.find(L"Info \u00fcber Sonaro"), std::wstring::npos);
}

INT_PTR CALLBACK QuietDlgProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// A control's place in dialog units, turned into pixels as the dialog manager
// does it: position and size each on their own, so rounding matches.
RECT DialogUnits(HWND hDlg, int x, int y, int cx, int cy)
{
    // MapDialogRect gets the width and height in the right and bottom slots and converts them
    // separately. With x 32 and cx 125, right becomes mapped 32 plus mapped 125 rather than mapped
    // 157, which can differ by rounding.
    RECT rc{x, y, cx, cy};
    MapDialogRect(hDlg, &rc);
    return RECT{rc.left, rc.top, rc.left + rc.right, rc.top + rc.bottom};
}

RECT ControlRect(HWND hDlg, HWND hControl)
{
    RECT rc;
    GetWindowRect(hControl, &rc);
    // Converts the two corners from screen to dialog client coordinates.
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

void ExpectRect(const RECT& actual, const RECT& expected, const char* what)
{
    // Each edge is checked separately, so a failure names the edge that is off.
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

std::wstring ClassOf(HWND hWnd)
{
    wchar_t name[64] = L"";
    GetClassNameW(hWnd, name, 64);
    return name;
}

TEST(Resources, TrailerTemplateBuildsAHiddenDisabledPopup)
{
    auto module = MakeModule();
    // Loaded without an owner; the template alone must make it hidden and disabled.
    HWND hDlg = module->LoadDialog(IDD_TRAILER, nullptr, QuietDlgProc);
    ASSERT_NE(hDlg, nullptr);
    EXPECT_FALSE(IsWindowVisible(hDlg));
    EXPECT_FALSE(IsWindowEnabled(hDlg));
    LONG style = GetWindowLongW(hDlg, GWL_STYLE);
    // Masking all three bits at once checks for a popup with a system menu but no caption.
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU), WS_POPUP | WS_SYSMENU);
    EXPECT_EQ(GetWindowLongW(hDlg, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);

    RECT rcClient;
    GetClientRect(hDlg, &rcClient);
    // The client area must be 161 by 28 dialog units, converted on this dialog's own font.
    ExpectRect(rcClient, DialogUnits(hDlg, 0, 0, 161, 28), "client");

    HWND hBar = GetDlgItem(hDlg, IDC_TRAILER_BAR);
    ASSERT_NE(hBar, nullptr);
    // lstrcmpiW compares class names without regard to case.
    EXPECT_EQ(lstrcmpiW(ClassOf(hBar).c_str(), L"msctls_progress32"), 0) << "the bar's class";
    ExpectRect(ControlRect(hDlg, hBar), DialogUnits(hDlg, 32, 15, 125, 10), "bar");

    HWND hLabel = GetDlgItem(hDlg, IDC_TRAILER_LABEL);
    wchar_t text[64] = L"";
    GetWindowTextW(hLabel, text, 64);
    EXPECT_STREQ(text, L"Current Volume: ");
    EXPECT_TRUE(GetWindowLongW(hLabel, GWL_STYLE) & WS_GROUP);
    ExpectRect(ControlRect(hDlg, hLabel), DialogUnits(hDlg, 32, 4, 125, 8), "label");

    // The icon control between them shows icon 130.
    HWND hIcon = GetWindow(hBar, GW_HWNDNEXT);
    // The window after the bar in z-order must be an icon static; SS_TYPEMASK compares the whole
    // type field, since SS_ICON is a value and not a single bit.
    EXPECT_EQ(GetWindowLongW(hIcon, GWL_STYLE) & SS_TYPEMASK, SS_ICON);
    // A nonzero STM_GETICON result means the static actually holds a loaded icon.
    EXPECT_NE(SendMessageW(hIcon, STM_GETICON, 0, 0), 0);
    // This fixes the order: bar, icon, label.
    EXPECT_EQ(GetWindow(hIcon, GW_HWNDNEXT), hLabel);
    DestroyWindow(hDlg);
}

TEST(Resources, MainTemplateShowsTheSplashPicture)
{
    auto module = MakeModule();
    HWND hDlg = module->LoadDialog(IDD_MAIN, nullptr, QuietDlgProc);
    ASSERT_NE(hDlg, nullptr);
    // The splash window is a tool window without a caption.
    EXPECT_TRUE(GetWindowLongW(hDlg, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongW(hDlg, GWL_STYLE) & WS_CAPTION, 0);
    RECT rcClient;
    GetClientRect(hDlg, &rcClient);
    ExpectRect(rcClient, DialogUnits(hDlg, 0, 0, 266, 111), "client");

    HWND hPicture = GetWindow(hDlg, GW_CHILD);
    ASSERT_NE(hPicture, nullptr);
    // The picture must be the only child.
    EXPECT_EQ(GetWindow(hPicture, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindowLongW(hPicture, GWL_STYLE) & SS_TYPEMASK, SS_BITMAP);
    auto hBitmap = reinterpret_cast<HBITMAP>(SendMessageW(hPicture, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(hBitmap, nullptr);
    BITMAP bm{};
    GetObjectW(hBitmap, sizeof(bm), &bm);
    // The bitmap is checked in pixels, independent of any dialog-unit conversion.
    EXPECT_EQ(bm.bmWidth, 400);
    EXPECT_EQ(bm.bmHeight, 180);
    DestroyWindow(hDlg);
}

// Every text static of the info and settings templates starts a group and is
// left-aligned, the hidden label of the settings dialog included.
TEST(Resources, TextStaticsStartAGroup)
{
    for (WORD language : {WORD{1033}, WORD{1031}}) {
        for (unsigned id : {unsigned{IDD_INFO}, unsigned{IDD_SETTINGS}}) {
            // A new module per pair, so that each template is loaded in the language just stored.
            auto module = MakeModuleIn(language);
            HWND hDlg = module->LoadDialog(static_cast<int>(id), nullptr, QuietDlgProc);
            ASSERT_NE(hDlg, nullptr) << id << " " << language;
            int texts = 0;
            for (HWND hChild = GetWindow(hDlg, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
                const LONG style = GetWindowLongW(hChild, GWL_STYLE);
                // Only text statics count: other classes and icon statics are skipped.
                if (lstrcmpiW(ClassOf(hChild).c_str(), L"Static") != 0 || (style & SS_TYPEMASK) == SS_ICON)
                    continue;
                ++texts;
                EXPECT_EQ(style & SS_TYPEMASK, SS_LEFT) << id << " " << language << " text " << texts;
                EXPECT_TRUE(style & WS_GROUP) << id << " " << language << " text " << texts;
            }
            // Exactly five text statics per template and language; a missing or extra static fails
            // here.
            EXPECT_EQ(texts, 5) << id << " " << language;
            DestroyWindow(hDlg);
        }
    }
    ClearStore();
}

// The Alt+letter a "&" marks in a control's text, lower case; 0 when there is
// none or more than one.
wchar_t MnemonicOf(const std::wstring& text)
{
    wchar_t found = 0;
    // The bound i + 1 < size ignores a trailing "&". Examples: "&OK" gives 'o', "A && B" gives 0,
    // and "&a&b" gives 0.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&')
            continue;
        // "&&" is a literal ampersand; it is skipped together with its partner.
        if (text[i + 1] == L'&') {
            ++i;
            continue;
        }
        // A second marker, or one before a non-letter, makes the text unusable, so 0 is returned.
        if (found || !iswalpha(text[i + 1]))
            return 0;
        found = static_cast<wchar_t>(towlower(text[i + 1]));
    }
    return found;
}

std::wstring TextOf(HWND hWnd)
{
    wchar_t text[256] = L"";
    // Texts longer than 255 characters are cut off at the buffer.
    GetWindowTextW(hWnd, text, 256);
    return text;
}

// What keyboard and screen-reader users meet: the tab stops in the order of
// the screen from the top left, links as SysLink controls, an Alt+letter of
// its own on each check box and button, with the Linux edition's texts.
TEST(Resources, DialogsTabInScreenOrderWithLinksAndAltLetters)
{
    struct Dialog {
        unsigned id;
        std::vector<int> tabStops;
        std::vector<int> links;
    };
    const Dialog dialogs[] = {
        {IDD_SETTINGS,
         {IDC_SET_MOUSEWHEEL, IDC_SET_ARROWKEYS, IDC_SET_WHEELOVERICON, IDC_SET_CTRL, IDC_SET_ALT, IDC_SET_SHIFT,
          IDC_SET_APPWHEEL, IDC_SET_AUTOSTART, IDC_SET_NOTIFY, IDC_SET_LANGUAGE, IDOK, IDCANCEL},
         {IDC_SET_LANGUAGE}},
        {IDD_INFO, {IDC_INFO_WEBSITE, IDC_INFO_TERMS, IDOK}, {IDC_INFO_WEBSITE, IDC_INFO_TERMS}},
    };
    // Controls whose text the Linux edition shows too (its logon box speaks
    // of logging in, not of Windows).
    const std::pair<int, int> shared[] = {
        {IDC_SET_MOUSEWHEEL, text::kSettingsWheel}, {IDC_SET_ARROWKEYS, text::kSettingsArrows},
        {IDC_SET_CTRL, text::kKeyCtrl},             {IDC_SET_ALT, text::kKeyAlt},
        {IDC_SET_SHIFT, text::kKeyShift},           {IDC_SET_NOTIFY, text::kSettingsNotify},
        {IDOK, text::kButtonOk},                    {IDCANCEL, text::kButtonCancel},
        {IDC_SET_WHEELOVERICON, text::kSettingsWheelOverIcon},
        {IDC_SET_APPWHEEL, text::kSettingsAppWheel},
        {IDC_SET_APPWHEEL_NOTE, text::kAppWheelOffNote},
    };
    for (WORD language : {WORD{1033}, WORD{1031}}) {
        const TextLanguage textLanguage = language == 1031 ? TextLanguage::German : TextLanguage::English;
        for (const Dialog& dialog : dialogs) {
            // SCOPED_TRACE attaches the dialog id and the language to every failure inside this
            // iteration.
            SCOPED_TRACE(::testing::Message() << dialog.id << " " << language);
            auto module = MakeModuleIn(language);
            HWND hDlg = module->LoadDialog(static_cast<int>(dialog.id), nullptr, QuietDlgProc);
            ASSERT_NE(hDlg, nullptr);
            std::vector<int> tabStops;
            std::set<wchar_t> letters;
            // Dialog children in z-order follow the tab order, so the collected ids give the order
            // in which Tab moves.
            for (HWND hChild = GetWindow(hDlg, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
                const LONG style = GetWindowLongW(hChild, GWL_STYLE);
                // Only controls that are both visible and tab stops count; a hidden control with
                // WS_TABSTOP is left out.
                if ((style & (WS_VISIBLE | WS_TABSTOP)) != (WS_VISIBLE | WS_TABSTOP))
                    continue;
                const int id = GetDlgCtrlID(hChild);
                tabStops.push_back(id);
                // Alt+letters are checked only on Button-class controls, which include check
                // boxes.
                if (lstrcmpiW(ClassOf(hChild).c_str(), L"Button") != 0)
                    continue;
                const wchar_t letter = MnemonicOf(TextOf(hChild));
                EXPECT_NE(letter, 0) << id;
                // insert fails on a letter already in the set, so a repeated Alt+letter within a
                // dialog is reported.
                EXPECT_TRUE(letters.insert(letter).second) << id << " repeats its Alt+letter";
            }
            // The vectors are compared exactly, so both the order and the set of stops must match.
            EXPECT_EQ(tabStops, dialog.tabStops);
            for (int link : dialog.links)
                EXPECT_EQ(lstrcmpiW(ClassOf(GetDlgItem(hDlg, link)).c_str(), L"SysLink"), 0) << link;
            if (dialog.id == IDD_SETTINGS) {
                // Texts shared with the table are checked only on the settings dialog, in the
                // current language.
                for (const auto& [control, textId] : shared)
                    EXPECT_EQ(TextOf(GetDlgItem(hDlg, control)), LookUpText(textLanguage, textId)) << control;
            }
            DestroyWindow(hDlg);
        }
    }
    ClearStore();
}

// The three component DLLs (copies beside the tests) carry version
// information like Sonaro.exe's, each under its own name.
TEST(Resources, ComponentDllsHaveVersionInformation)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    // Keeps the path up to and including the last backslash; with none, npos + 1 wraps to 0 and
    // the folder becomes empty.
    folder.resize(folder.find_last_of(L'\\') + 1);
    for (const wchar_t* name : {L"Kernova8", L"Lexora", L"Panelix"}) {
        // SCOPED_TRACE needs a narrow string; each wide character of these ASCII names is copied
        // as it is.
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        const std::wstring path = folder + name + L".dll";
        DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
        ASSERT_GT(size, 0u) << "no version information";
        std::vector<BYTE> info(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        // The two high-word and low-word pairs read as version 2.0.0.1.
        EXPECT_EQ(fixed->dwFileVersionMS, 0x00020000u);
        EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
        const std::wstring original = std::wstring(name) + L".dll";
        struct Row {
            const wchar_t* key;
            const wchar_t* value; // null: any text but an empty one
        };
        const Row rows[] = {
            {L"CompanyName", L"Orvane Software"},
            {L"FileDescription", nullptr},
            {L"FileVersion", L"2.0"},
            {L"LegalCopyright", L"Copyright \u00a9 2008 Orvane Software"},
            {L"OriginalFilename", original.c_str()},
            {L"ProductName", L"Orvane Sonaro"},
        };
        for (const Row& row : rows) {
            // 040904b0 is the hex of 0x0409 and 0x04B0 (1200), the translation pair checked in the
            // next test.
            std::wstring query = std::wstring(L"\\StringFileInfo\\040904b0\\") + row.key;
            wchar_t* value = nullptr;
            ASSERT_TRUE(VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
                << std::string(query.begin(), query.end());
            if (row.value)
                EXPECT_STREQ(value, row.value);
            else
                EXPECT_GT(wcslen(value), 0u);
        }
    }
}

TEST(Resources, VersionInformationAndManifest)
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00020000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00020000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x17u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    // 0x0409 is 1033, the language the version resource is filed under in the first test.
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1200);

    struct Row {
        const wchar_t* key;
        const wchar_t* value;
    };
    const Row rows[] = {
        {L"CompanyName", L"Orvane Software"},       {L"FileDescription", L"Orvane Sonaro"},
        {L"FileVersion", L"2.0"},                   {L"InternalName", L"Sonaro"},
        {L"OriginalFilename", L"Sonaro.exe"},       {L"ProductName", L"Orvane Sonaro"},
        {L"ProductVersion", L"2.0"},                {L"Website", L"https://www.orvane.example/"},
        {L"LegalCopyright", L"Copyright \u00a9 2008 Orvane Software"},
    };
    for (const Row& row : rows) {
        std::wstring query = std::wstring(L"\\StringFileInfo\\040904b0\\") + row.key;
        wchar_t* value = nullptr;
        ASSERT_TRUE(VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
            << std::string(query.begin(), query.end());
        EXPECT_STREQ(value, row.value);
    }

    HRSRC hManifest = FindResourceExW(nullptr, RT_MANIFEST, MAKEINTRESOURCEW(1), 1033);
    ASSERT_NE(hManifest, nullptr);
    // The manifest bytes become a narrow string whose length comes from SizeofResource, not from a
    // terminator.
    std::string manifest(static_cast<const char*>(LockResource(LoadResource(nullptr, hManifest))),
                         SizeofResource(nullptr, hManifest));
    // Each fragment is matched as a literal substring rather than parsed as XML, so the order of
    // the attributes within each fragment matters.
    for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                             "processorArchitecture=\"*\"", "publicKeyToken=\"6595b64144ccf1df\"",
                             "level=\"asInvoker\" uiAccess=\"false\""})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

} // namespace
