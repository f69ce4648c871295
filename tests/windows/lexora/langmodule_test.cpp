// The language module: texts by id and language, templates by language,
// the stored choice, and the language dialog.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/texts/texts.h"
#include "lexora/language_choice.h"
#include "lexora_test_support.h"
#include "windows/resources/resource_ids.h"

using namespace lexoratest;

namespace {

// The English (USA) and German (Germany) language ids; MakeModuleIn stores one of them as the
// "Language" value before the module starts, and the module reads that value in Init.
constexpr DWORD kEnglish = 1033;
constexpr DWORD kGerman = 1031;

// The string resources say exactly what the shared table says, so both
// editions show the same texts.
TEST(LangStrings, EveryTextInBothLanguagesMatchesTheSharedTable)
{
    // Each language gets its own module over a freshly stored choice, so the table chosen below
    // must match the language that module actually loaded.
    for (DWORD language : {kEnglish, kGerman}) {
        auto module = MakeModuleIn(language);
        const TextLanguage table = language == kGerman ? TextLanguage::German : TextLanguage::English;
        // The range runs from text::kFirst to text::kLast inclusive; ids outside it are checked in
        // the loop that follows.
        for (int id = text::kFirst; id <= text::kLast; ++id)
            EXPECT_STREQ(module->GetLangString(id), LookUpText(table, id)) << "id " << id << ", language " << language;
        // The gestures' texts that Windows shows outside its dialog templates.
        for (int id : {text::kMuted, text::kMenuMute, text::kAppNoSound})
            EXPECT_STREQ(module->GetLangString(id), LookUpText(table, id)) << "id " << id << ", language " << language;
    }
    // MakeModuleIn left a "Language" value under the test key; deleting the key lets later tests
    // start with no stored choice.
    ClearStore();
}

TEST(LangStrings, MissingGermanTextFallsBackToEnglishAndUnknownIdsAreEmpty)
{
    auto module = MakeModuleIn(kGerman);
    // Id 40 has no German text in the resources, so the German module must fall back to English;
    // id 41 has both and must give the German one.
    EXPECT_STREQ(module->GetLangString(40), L"Only in English");
    EXPECT_STREQ(module->GetLangString(41), L"Both, German");
    // Unknown ids, including 0 and one above 65535, must yield a non-null empty string, so callers
    // can print the result without a null check.
    for (unsigned id : {0u, 13u, 42u, 255u, 256u, 70000u}) {
        const wchar_t* text = module->GetLangString(id);
        ASSERT_NE(text, nullptr) << "id " << id;
        EXPECT_STREQ(text, L"") << "id " << id;
    }
    ClearStore();
}

TEST(LangChoice, DefaultFollowsAGermanUserInterface)
{
    struct Row {
        bool hasStored;
        DWORD stored;
        LANGID ui;
        WORD expected;
    };
    // Example: {false, 0, 2055, 1031} has no stored choice and a Swiss German UI, so German wins.
    // {true, 1036, 1031, 1031} stores French, which is not offered, so the German UI decides as if
    // nothing were stored.
    const Row rows[] = {
        {false, 0, 1031, 1031}, {false, 0, 2055, 1031}, {false, 0, 3079, 1031}, // de-DE, de-CH, de-AT
        {false, 0, 1033, 1033}, {false, 0, 1036, 1033}, {false, 0, 0, 1033},
        {true, 1033, 1031, 1033}, {true, 1031, 1033, 1031},                    // a choice beats the UI
        {true, 1036, 1031, 1031}, {true, 0, 1033, 1033}, {true, 2048, 1033, 1033}, // unknown: ignored
    };
    for (const Row& row : rows)
        EXPECT_EQ(lexora::ResolveLanguage(row.hasStored, row.stored, row.ui), row.expected)
            << row.hasStored << " " << row.stored << " " << row.ui;
}

TEST(LangChoice, StoredChoiceIsHonouredAndAnythingElseGivesTheDefault)
{
    // Rows without a usable choice fall back to the machine's UI language, so the expected name is
    // worked out the same way: German for any German primary UI language, English otherwise.
    const wchar_t* defaultName =
        PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN ? L"Deutsch (Deutschland)" : L"English (USA)";
    const DWORD french = 1036;
    // The right number held in a 64-bit value, so the "wrong size" row differs only in its type
    // and size.
    const DWORD64 german64 = kGerman;
    // The right number as text, so the "wrong type" row fails only on its type.
    const wchar_t germanText[] = L"1031";

    struct Row {
        const char* what;
        DWORD type;
        const void* data;
        DWORD size;
        const wchar_t* expected;
    };
    const Row rows[] = {
        {"none", REG_NONE, nullptr, 0, defaultName},
        {"German", REG_DWORD, &kGerman, sizeof(DWORD), L"Deutsch (Deutschland)"},
        {"English", REG_DWORD, &kEnglish, sizeof(DWORD), L"English (USA)"},
        {"unknown language", REG_DWORD, &french, sizeof(DWORD), defaultName},
        {"wrong type", REG_SZ, germanText, sizeof(germanText), defaultName},
        {"wrong size", REG_QWORD, &german64, sizeof(german64), defaultName},
    };
    for (const Row& row : rows) {
        // Each row starts from an empty key so that one row's value cannot leak into the next.
        ClearStore();
        // The "none" row writes nothing and leaves the key absent.
        if (row.data)
            StoreLanguageValue(row.type, row.data, row.size);
        // IDS_LANGUAGE_NAME names the language a freshly started module settled on after reading
        // the store.
        EXPECT_STREQ(MakeModule()->GetLangString(IDS_LANGUAGE_NAME), row.expected) << row.what;
    }
    ClearStore();
}

// Records what a dialog looks like from inside, then ends it with 42.
struct DialogProbe {
    std::wstring title;
    bool visible = false;
    bool ownerEnabled = true;
};
// ProbeDlgProc gets no pointer through ShowDialog's arguments, so it writes into this global; the
// test resets it before use.
DialogProbe g_probe;

INT_PTR CALLBACK ProbeDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        // The probe reads the dialog on a 20 ms timer rather than in WM_INITDIALOG, because the
        // dialog is shown only after initialisation returns.
        SetTimer(hDlg, 1, 20, nullptr);
        return TRUE;
    }
    if (message == WM_TIMER && wParam == 1) {
        // The timer is killed first, so a second tick cannot reach EndDialog again.
        KillTimer(hDlg, 1);
        wchar_t title[128] = L"";
        GetWindowTextW(hDlg, title, 128);
        g_probe.title = title;
        g_probe.visible = IsWindowVisible(hDlg) != FALSE;
        // The owner of a modal dialog is the window passed to ShowDialog; it is expected to be
        // disabled while the dialog runs.
        g_probe.ownerEnabled = IsWindowEnabled(GetWindow(hDlg, GW_OWNER)) != FALSE;
        // The test expects ShowDialog to return exactly this value, which proves that EndDialog's
        // result is passed through.
        EndDialog(hDlg, 42);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK QuietDlgProc(HWND, UINT message, WPARAM, LPARAM)
{
    // TRUE only for WM_INITDIALOG; every other message gets default handling, so the dialog stays
    // up until it is destroyed.
    return message == WM_INITDIALOG;
}

HWND CreateOwner()
{
    // A popup without WS_VISIBLE, so the owner never appears on screen.
    return CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

TEST(LangDialogs, TemplatesFollowTheLanguageAndSingleVariantsServeBoth)
{
    struct Row {
        DWORD language;
        int id;
        const wchar_t* title;
    };
    const Row rows[] = {
        {kEnglish, IDD_INFO, L"Info about Sonaro"},    {kGerman, IDD_INFO, L"Info \u00fcber Sonaro"},
        {kEnglish, IDD_SETTINGS, L"Sonaro Settings"}, {kGerman, IDD_SETTINGS, L"Sonaro Einstellungen"},
        {kEnglish, IDD_MAIN, L""},                     {kGerman, IDD_MAIN, L""},
        {kEnglish, IDD_TRAILER, L""},                  {kGerman, IDD_TRAILER, L""},
    };
    // The single-variant templates IDD_MAIN and IDD_TRAILER have empty titles, so both languages
    // must produce the same window.
    HWND owner = CreateOwner();
    for (const Row& row : rows) {
        auto module = MakeModuleIn(row.language);
        // LoadDialog creates a modeless dialog, which must come back hidden and owned by owner.
        HWND hDlg = module->LoadDialog(row.id, owner, QuietDlgProc);
        ASSERT_NE(hDlg, nullptr) << "template " << row.id << ", language " << row.language;
        wchar_t title[128] = L"";
        GetWindowTextW(hDlg, title, 128);
        EXPECT_STREQ(title, row.title) << "template " << row.id;
        EXPECT_FALSE(IsWindowVisible(hDlg)) << "template " << row.id;
        EXPECT_EQ(GetWindow(hDlg, GW_OWNER), owner);
        DestroyWindow(hDlg);
    }
    // An id with no dialog template must give null.
    EXPECT_EQ(MakeModule()->LoadDialog(4711, owner, QuietDlgProc), nullptr);
    DestroyWindow(owner);
    ClearStore();
}

TEST(LangDialogs, ModalDialogIsShownWithItsOwnerDisabledUntilItEnds)
{
    HWND owner = CreateOwner();
    auto module = MakeModuleIn(kGerman);
    // Resets the probe so that values from an earlier run cannot satisfy the checks.
    g_probe = DialogProbe();
    EXPECT_EQ(module->ShowDialog(IDD_SETTINGS, owner, ProbeDlgProc), 42);
    EXPECT_EQ(g_probe.title, L"Sonaro Einstellungen");
    EXPECT_TRUE(g_probe.visible);
    EXPECT_FALSE(g_probe.ownerEnabled);
    // The owner is enabled again once the modal loop has ended.
    EXPECT_TRUE(IsWindowEnabled(owner));
    // A missing template makes ShowDialog return -1 instead of running a dialog.
    EXPECT_EQ(module->ShowDialog(4711, owner, ProbeDlgProc), -1);
    DestroyWindow(owner);
    ClearStore();
}

// Finds the language dialog owned by owner on another thread, picks a
// language by its name and presses a button, within a deadline.
struct DialogDriver {
    DialogDriver(HWND owner, const wchar_t* pick, int button) : owner(owner), pick(pick), button(button) {}
    HWND owner;
    const wchar_t* pick;
    int button;
    // Set by the helper thread only after it has reached the dialog; the test reads it after join.
    std::atomic<bool> done{false};
    std::wstring title;
    bool ownerDisabled = false;
    std::wstring ok, cancel, listLabel; // the list's label: the static just before it
};

struct FindOwned {
    HWND owner;
    HWND found;
};

BOOL CALLBACK FindOwnedDialog(HWND hWnd, LPARAM param)
{
    auto* find = reinterpret_cast<FindOwned*>(param);
    // The visibility check skips owned windows that are not yet shown; returning FALSE stops the
    // enumeration at the first match.
    if (GetWindow(hWnd, GW_OWNER) == find->owner && IsWindowVisible(hWnd)) {
        find->found = hWnd;
        return FALSE;
    }
    return TRUE;
}

void DriveLanguageDialog(DialogDriver* driver, DWORD uiThread)
{
    // The ten-second deadline ends the helper when no dialog ever appears, so join cannot hang.
    ULONGLONG deadline = GetTickCount64() + 10000;
    FindOwned find{driver->owner, nullptr};
    while (!find.found && GetTickCount64() < deadline) {
        // Only the UI thread's windows are searched, since the dialog runs on the thread that
        // called LanguageSettingsDialog.
        EnumThreadWindows(uiThread, FindOwnedDialog, reinterpret_cast<LPARAM>(&find));
        if (!find.found)
            Sleep(20);
    }
    if (!find.found)
        return; // the test fails on the missing result
    wchar_t title[128] = L"";
    GetWindowTextW(find.found, title, 128);
    driver->title = title;
    driver->ownerDisabled = !IsWindowEnabled(driver->owner);
    HWND hList = FindWindowExW(find.found, nullptr, L"ListBox", nullptr);
    wchar_t text[128] = L"";
    GetDlgItemTextW(find.found, IDOK, text, 128);
    driver->ok = text;
    GetDlgItemTextW(find.found, IDCANCEL, text, 128);
    driver->cancel = text;
    // The window just before the list in z-order is the static that precedes it in the template.
    GetWindowTextW(GetWindow(hList, GW_HWNDPREV), text, 128);
    driver->listLabel = text;
    // A start of -1 searches the whole list for an exact match of the name; if no entry matches,
    // LB_ERR is passed on and the selection is cleared.
    LRESULT index = SendMessageW(hList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(driver->pick));
    SendMessageW(hList, LB_SETCURSEL, index, 0);
    // Posting rather than sending keeps the helper from blocking on the UI thread, and the click
    // is handled inside the dialog's own modal loop.
    PostMessageW(find.found, WM_COMMAND, MAKEWPARAM(driver->button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(find.found, driver->button)));
    // Set last, so that done means every field above has been filled.
    driver->done = true;
}

TEST(LangDialogs, LanguageDialogStoresTheChoiceAndKeepsEarlierTexts)
{
    HWND owner = CreateOwner();
    auto module = MakeModuleIn(kEnglish);
    // These pointers are taken before the switch and checked at the end: the module must keep the
    // texts it already handed out alive.
    const wchar_t* englishInfo = module->GetLangString(IDS_MENU_INFO);
    const wchar_t* englishLevel = module->GetLangString(IDS_MENU_LEVEL);

    struct Row {
        int button;
        int result;
        DWORD stored;
        const wchar_t* info;
    };
    // Cancel first: nothing changes; then OK switches to German.
    const Row rows[] = {
        {IDCANCEL, IDCANCEL, kEnglish, L"Info about Sonaro"},
        {IDOK, IDOK, kGerman, L"Info \u00fcber Sonaro"},
    };
    // Both rows run on one module in order, so the OK row starts from the English left by Cancel.
    for (const Row& row : rows) {
        DialogDriver driver{owner, L"Deutsch (Deutschland)", row.button};
        // The helper starts first because LanguageSettingsDialog blocks this thread until the
        // dialog ends; it gets this thread's id so it can enumerate the dialog.
        std::thread helper(DriveLanguageDialog, &driver, GetCurrentThreadId());
        int result = module->LanguageSettingsDialog(owner);
        // Joining first guarantees that the driver's fields are complete before they are checked.
        helper.join();
        ASSERT_TRUE(driver.done) << "the language dialog did not show up";
        EXPECT_EQ(driver.title, L"Language Settings");
        // Alt+letters on the buttons; the prompt stands before the list, which
        // is how screen readers find the list's name.
        EXPECT_EQ(driver.ok, L"&OK");
        EXPECT_EQ(driver.cancel, L"&Cancel");
        EXPECT_EQ(driver.listLabel, L"Choose the language of Orvane Sonaro:");
        EXPECT_TRUE(driver.ownerDisabled);
        EXPECT_EQ(result, row.result);
        // After Cancel the English written by MakeModuleIn remains; after OK it is German.
        EXPECT_EQ(StoredLanguage(), row.stored);
        // OK switches the module's texts at once, with no restart.
        EXPECT_STREQ(module->GetLangString(IDS_MENU_INFO), row.info);
    }
    // The next dialog opened uses the new language.
    HWND hDlg = module->LoadDialog(IDD_INFO, owner, QuietDlgProc);
    wchar_t title[128] = L"";
    GetWindowTextW(hDlg, title, 128);
    EXPECT_STREQ(title, L"Info \u00fcber Sonaro");
    DestroyWindow(hDlg);

    // Texts handed out before the switch still read as they did.
    EXPECT_STREQ(englishInfo, L"Info about Sonaro");
    EXPECT_STREQ(englishLevel, L"Current Volume:   %3.0f%%");
    EXPECT_STREQ(module->GetLangString(IDS_MENU_LEVEL), L"Aktuelle Lautst\u00e4rke:   %3.0f%%");
    // A module started afterwards reads the stored choice.
    EXPECT_STREQ(MakeModule()->GetLangString(IDS_LANGUAGE_NAME), L"Deutsch (Deutschland)");
    DestroyWindow(owner);
    ClearStore();
}

// A module started without a usable internal name has no key of its own: the
// choice holds for the session and is written nowhere, least of all into
// HKEY_CURRENT_USER itself.
TEST(LangDialogs, ChoiceWithoutAStoreKeyStaysInTheSession)
{
    HWND owner = CreateOwner();
    LXR_LANGMODULE module;
    // An empty internal name leaves the module without a store key.
    module.Init(GetModuleHandleW(nullptr), L"Orvane Sonaro", L"", 0);
    DialogDriver driver{owner, L"Deutsch (Deutschland)", IDOK};
    std::thread helper(DriveLanguageDialog, &driver, GetCurrentThreadId());
    EXPECT_EQ(module.LanguageSettingsDialog(owner), IDOK);
    helper.join();
    ASSERT_TRUE(driver.done) << "the language dialog did not show up";
    EXPECT_STREQ(module.GetLangString(IDS_MENU_INFO), L"Info \u00fcber Sonaro");
    DWORD dwValue = 0;
    DWORD dwSize = sizeof(dwValue);
    // A null subkey reads HKEY_CURRENT_USER itself, where no "Language" value may appear.
    EXPECT_NE(RegGetValueW(HKEY_CURRENT_USER, nullptr, L"Language", RRF_RT_ANY, nullptr, &dwValue, &dwSize),
              ERROR_SUCCESS);
    // Removes any stray value anyway, so that a failure leaves nothing behind for later runs.
    RegDeleteValueW(HKEY_CURRENT_USER, L"Language");
    DestroyWindow(owner);
}

} // namespace
