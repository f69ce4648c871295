// The settings dialog in-process, opened through the language module as the
// main window opens it, and driven from a second thread.
#include "windows/settings/settings_dialog.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/settings/option_names.h"
#include "support/simulated_device.h"
#include "support/test_app.h"
#include "windows/resources/resource_ids.h"

namespace {

using namespace std::chrono_literals;

// The same Run key the dialog's autostart box reads and writes, under the application's internal
// name.
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Upper bound for each WaitFor poll, covering the dialog's start and the device updates.
constexpr auto kDeadline = 20s;

// The boxes in the order the dialog fills them.
constexpr std::array<int, 10> kBoxes = {IDC_SET_MOUSEWHEEL, IDC_SET_ARROWKEYS,     IDC_SET_PAGEKEYS, IDC_SET_CTRL,
                                        IDC_SET_ALT,        IDC_SET_SHIFT,         IDC_SET_AUTOSTART, IDC_SET_NOTIFY,
                                        IDC_SET_WHEELOVERICON, IDC_SET_APPWHEEL};
using Boxes = std::array<int, 10>;

// The nine options OK stores, in the order of their boxes above (1016 aside).
constexpr std::array<const wchar_t*, 9> kStored = {opt::kTriggerMouseWheel, opt::kTriggerArrowKeys,
                                                   opt::kTriggerPageUpDownKeys, opt::kHotkeyControl,
                                                   opt::kHotkeyAlt,         opt::kHotkeyShift,
                                                   opt::kShowTrailerWnd,    opt::kWheelOverIcon,
                                                   opt::kAppWheel};
using Options = std::array<int, 9>;
constexpr int kAbsent = 77; // a default no stored flag can equal

// Reads each of the nine options with kAbsent as the default, so an option never stored shows as
// 77.
Options StoredOptions()
{
    Options values{};
    for (size_t i = 0; i < kStored.size(); ++i)
        values[i] = g_core.GetOptionBOOL(kStored[i], kAbsent);
    return values;
}

// Checks the condition, then sleeps 10 ms between checks; returns true as soon as it holds and
// false once the deadline has passed with it still false.
bool WaitFor(const std::function<bool()>& condition, std::chrono::steady_clock::duration deadline = kDeadline)
{
    auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A visible dialog of the given thread with the given owner and control.
HWND FindDialog(DWORD thread, HWND owner, int control)
{
    struct Search {
        HWND owner;
        int control;
        HWND found;
    } search{owner, control, nullptr};
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            wchar_t className[16] = {};
            // "#32770" is the system dialog class; the 16-character buffer is enough to compare
            // against it.
            GetClassNameW(window, className, 16);
            if (wcscmp(className, L"#32770") != 0 || !IsWindowVisible(window))
                return TRUE;
            // A control of 0 skips the control test, which the language dialog lookup relies on.
            if (GetWindow(window, GW_OWNER) != s->owner || (s->control && !GetDlgItem(window, s->control)))
                return TRUE;
            s->found = window;
            // Returning FALSE stops the enumeration at the first match.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

Boxes ReadBoxes(HWND dialog)
{
    Boxes boxes{};
    for (size_t i = 0; i < kBoxes.size(); ++i)
        boxes[i] = static_cast<int>(SendDlgItemMessageW(dialog, kBoxes[i], BM_GETCHECK, 0, 0));
    return boxes;
}

void Toggle(HWND dialog, int box)
{
    LRESULT state = SendDlgItemMessageW(dialog, box, BM_GETCHECK, 0, 0);
    // BM_SETCHECK changes the state without a BN_CLICKED notification, so the dialog sees no
    // click.
    SendDlgItemMessageW(dialog, box, BM_SETCHECK, state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
}

void Press(HWND dialog, int button)
{
    // Posted so the driver thread does not wait; the UI thread handles it as a click of that
    // button.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

// Opens the settings dialog on this thread, as the main window does, while
// `script` drives it from another thread; returns the dialog's result.
INT_PTR RunSettingsDialog(const std::function<void(HWND)>& script)
{
    // ShowDialog runs on this thread, so the dialog belongs to uiThread, the thread FindDialog
    // enumerates.
    const DWORD uiThread = GetCurrentThreadId();
    std::atomic<bool> ended{false};
    std::atomic<bool> leftOpen{false};
    std::thread driver([&] {
        HWND dialog = nullptr;
        // The driver waits for the dialog holding the wheel box; if the dialog ended first or the
        // deadline passes, the script never runs.
        if (!WaitFor([&] { return ended || (dialog = FindDialog(uiThread, nullptr, IDC_SET_MOUSEWHEEL)); }))
            return;
        if (!dialog)
            return;
        script(dialog);
        // If the dialog is still open a deadline after the script, it is ended with IDABORT and
        // leftOpen fails the test instead of hanging it.
        if (!WaitFor([&] { return ended.load(); })) {
            leftOpen = true;
            EndDialog(dialog, IDABORT);
        }
    });
    // Modal: returns only when the dialog ends, pumping the messages the driver posts meanwhile.
    INT_PTR result = g_lang.ShowDialog(IDD_SETTINGS, nullptr, SettingsDlgProc);
    // Set before the join so the driver's waits end.
    ended = true;
    driver.join();
    EXPECT_FALSE(leftOpen) << "the settings dialog did not end";
    return result;
}

// This executable's entry in the quoted form or the older unquoted form.
std::wstring Entry(bool quoted)
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return quoted ? L"\"" + std::wstring(path) + L"\" /autorun" : std::wstring(path) + L" /autorun";
}

void StoreRunValue(const std::wstring& text)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, g_core.GetApplicationInternal(), REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// The Run value's text, or "(none)".
std::wstring RunValue()
{
    // RegGetValueW with RRF_RT_REG_SZ fails for another type or a text longer than the buffer,
    // which also yields "(none)".
    wchar_t text[2048];
    DWORD size = sizeof(text);
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, g_core.GetApplicationInternal(), RRF_RT_REG_SZ, nullptr, text,
                     &size) != ERROR_SUCCESS)
        return L"(none)";
    return text;
}

class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        testapp::InitComponents();
        testapp::ClearOptionStore();
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, g_core.GetApplicationInternal());
    }
    void TearDown() override
    {
        testapp::ClearOptionStore();
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, g_core.GetApplicationInternal());
    }
};

TEST_F(SettingsDialog, OkStoresEveryBoxAsShown)
{
    const std::wstring elsewhere = L"\"C:\\Elsewhere\\Sonaro.exe\" /autorun";
    struct Case {
        const char* what;
        std::vector<std::pair<const wchar_t*, int>> options; // put into the store first
        std::wstring runValue;                               // empty: none
        Boxes boxes;        // 1004 1005 1006 1007 1008 1009 1016 1010 1021 1022
        Options afterOk;    // the nine options after OK
        std::wstring runAfterOk;
    };
    // In order: the empty store shows the defaults and OK writes no Run value; a stored 5 shows
    // checked, and with Shift the greyed program box keeps its value; a flag of 2 shows checked
    // and OK stores 1, and the older unquoted entry is rewritten quoted; an entry of another path
    // shows unchecked and OK deletes it.
    const Case cases[] = {
        {"empty store", {}, L"", {1, 0, 0, 1, 1, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 1, 0, 1, 1, 1}, L"(none)"},
        {"stored values, the wheel under its own spelling",
         {{opt::kTriggerMouseWheel, 0},
          {opt::kTriggerArrowKeys, 1},
          {opt::kTriggerPageUpDownKeys, 5},
          {opt::kHotkeyControl, 0},
          {opt::kHotkeyShift, 1},
          {opt::kShowTrailerWnd, 0},
          {opt::kWheelOverIcon, 0}},
         Entry(true),
         {0, 1, 1, 0, 1, 1, 1, 0, 0, 1},
         {0, 1, 1, 0, 1, 1, 0, 0, 1}, // the greyed box keeps its choice
         Entry(true)},
        {"a flag of 2 and the older entry", {{opt::kShowTrailerWnd, 2}, {opt::kHotkeyAlt, 0}, {opt::kAppWheel, 0}},
         Entry(false), {1, 0, 0, 1, 0, 0, 1, 1, 1, 0}, {1, 0, 0, 1, 0, 0, 1, 1, 0}, Entry(true)},
        {"an entry of a copy elsewhere", {}, elsewhere, {1, 0, 0, 1, 1, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 1, 0, 1, 1, 1},
         L"(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testapp::ClearOptionStore();
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, g_core.GetApplicationInternal());
        for (const auto& [name, value] : c.options)
            g_core.SetOptionBOOL(name, value);
        if (!c.runValue.empty())
            StoreRunValue(c.runValue);

        Boxes shown{};
        // The script only reads the boxes as first shown and presses OK at once.
        INT_PTR result = RunSettingsDialog([&](HWND dialog) {
            shown = ReadBoxes(dialog);
            Press(dialog, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(shown, c.boxes);
        EXPECT_EQ(StoredOptions(), c.afterOk);
        EXPECT_EQ(RunValue(), c.runAfterOk);
    }
}

TEST_F(SettingsDialog, CancelEscapeAndCloseBoxStoreNothing)
{
    const std::wstring elsewhere = L"\"C:\\Elsewhere\\Sonaro.exe\" /autorun";
    struct Case {
        const char* what;
        std::function<void(HWND)> close;
    };
    // The Escape case finds the focused control on the dialog's thread through it.
    const DWORD uiThread = GetCurrentThreadId();
    const Case cases[] = {
        {"Cancel", [](HWND dialog) { Press(dialog, IDCANCEL); }},
        // Through the dialog manager, as a key press reaches the focused control.
        {"Escape",
         [uiThread](HWND) {
             GUITHREADINFO info = {};
             info.cbSize = sizeof(info);
             GetGUIThreadInfo(uiThread, &info);
             PostMessageW(info.hwndFocus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
         }},
        {"close box", [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testapp::ClearOptionStore();
        // An entry of another copy, which no way of closing may change.
        StoreRunValue(elsewhere);
        INT_PTR result = RunSettingsDialog([&](HWND dialog) {
            // Turn every box over first: nothing of it may be kept.
            for (int box : kBoxes)
                Toggle(dialog, box);
            c.close(dialog);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(StoredOptions(), (Options{kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent}));
        EXPECT_EQ(RunValue(), elsewhere);
    }
}

TEST_F(SettingsDialog, LanguageLinkKeepsTheDialogAsTheUserLeftIt)
{
    const DWORD uiThread = GetCurrentThreadId();
    Boxes before{};
    Boxes after{};
    bool languageOpened = false;
    bool stillOpen = false;
    INT_PTR result = RunSettingsDialog([&](HWND dialog) {
        // From the defaults {1,0,0,1,1,0,0,1,1,1} these flip the second and fourth boxes, giving
        // the expected {1,1,0,0,1,0,0,1,1,1}.
        Toggle(dialog, IDC_SET_ARROWKEYS);
        Toggle(dialog, IDC_SET_CTRL);
        before = ReadBoxes(dialog);
        // A click on the link as the static receives it.
        HWND link = GetDlgItem(dialog, IDC_SET_LANGUAGE);
        // Posted to the link itself as a press and release at its client point (2,2).
        PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        PostMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        HWND language = nullptr;
        // The language dialog is the visible dialog owned by the settings dialog; 0 skips the
        // control test.
        languageOpened = WaitFor([&] { return (language = FindDialog(uiThread, dialog, 0)) != nullptr; });
        if (!languageOpened)
            return;
        PostMessageW(language, WM_SYSCOMMAND, SC_CLOSE, 0);
        // Holds only when the language dialog is gone and the settings dialog is still visible.
        stillOpen = WaitFor([&] { return !IsWindow(language); }) && IsWindowVisible(dialog);
        after = ReadBoxes(dialog);
        Press(dialog, IDCANCEL);
    });
    EXPECT_TRUE(languageOpened);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(before, (Boxes{1, 1, 0, 0, 1, 0, 0, 1, 1, 1}));
    EXPECT_EQ(after, before);
    EXPECT_EQ(StoredOptions(), (Options{kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent}));
}

// With Shift in the combination the box for the program under the pointer
// is greyed and the note under it says why; a click on Shift follows.
TEST_F(SettingsDialog, AppWheelBoxIsGreyedWithTheNoteWhileTheCombinationHoldsShift)
{
    struct Seen {
        bool enabled;
        bool note;
    };
    // Runs with Shift off, then on; the click flips Shift, so the states after it are the reverse
    // of those at the start.
    for (int shift : {0, 1}) {
        SCOPED_TRACE(shift);
        testapp::ClearOptionStore();
        g_core.SetOptionBOOL(opt::kHotkeyShift, shift);
        Seen atStart{};
        Seen afterClick{};
        RunSettingsDialog([&](HWND dialog) {
            auto seen = [dialog] {
                return Seen{IsWindowEnabled(GetDlgItem(dialog, IDC_SET_APPWHEEL)) != FALSE,
                            IsWindowVisible(GetDlgItem(dialog, IDC_SET_APPWHEEL_NOTE)) != FALSE};
            };
            atStart = seen();
            // Unlike Toggle, BM_CLICK produces the click notification, and SendMessageW waits
            // until the dialog has handled it, so afterClick sees its reaction.
            SendMessageW(GetDlgItem(dialog, IDC_SET_SHIFT), BM_CLICK, 0, 0);
            afterClick = seen();
            Press(dialog, IDCANCEL);
        });
        EXPECT_EQ(atStart.enabled, shift == 0);
        EXPECT_EQ(atStart.note, shift == 1);
        EXPECT_EQ(afterClick.enabled, shift == 1);
        EXPECT_EQ(afterClick.note, shift == 0);
    }
}

TEST_F(SettingsDialog, HiddenBarFollowsTheLevel)
{
    SimulatedDevice device;
    ASSERT_TRUE(device.IsOpen());
    // Left word 28173 is 42.99 %: the bar takes the whole part, not the rounded one.
    device.Reset(28173);
    bool truncated = false;
    bool followed = false;
    RunSettingsDialog([&](HWND dialog) {
        auto position = [dialog] { return SendDlgItemMessageW(dialog, IDC_SET_PROGRESS, PBM_GETPOS, 0, 0); };
        // The position is read even while the bar is hidden; 28173 of 65535 is 42.99 %, so the
        // expected position is 42.
        truncated = WaitFor([&] { return position() == 42; });
        device.SetWords(0xFFFF, 0xFFFF);
        // Both words at their maximum must take the bar to 100.
        followed = WaitFor([&] { return position() == 100; });
        Press(dialog, IDCANCEL);
    });
    EXPECT_TRUE(truncated);
    EXPECT_TRUE(followed);
}

} // namespace
