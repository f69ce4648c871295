// The settings dialog and the autostart entry through the real Sonaro.exe:
// the first run, OK and the wheel that follows it, the entry it writes, and
// the icon's double click.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sonaro_process.h"
#include "support/simulated_device.h"
#include "windows/outside/store_key.h"
#include "windows/resources/resource_ids.h"
#include "windows/resources/ui_ids.h"

using namespace e2e;

namespace {

// SetUp and TearDown delete this value under the per-user Run key, so each case starts with no
// autostart entry and leaves none behind.
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"Sonaro";
// Both 16-bit words of the device's pair at 0x7FFF (32767), the level each case starts from.
constexpr uint32_t kHalfPair = 0x7FFF7FFF;

// Every visible settings dialog of the process.
std::vector<HWND> SettingsDialogsOf(DWORD processId)
{
    std::vector<HWND> found;
    // A window counts as a settings dialog only when it is visible and holds the wheel box, so
    // hidden dialogs and other dialogs of the process, such as a message box, are skipped.
    for (HWND window : DialogsOf(processId))
        if (IsWindowVisible(window) && GetDlgItem(window, IDC_SET_MOUSEWHEEL))
            found.push_back(window);
    return found;
}

HWND WaitForSettingsDialog(const SonaroProcess& sonaro)
{
    HWND dialog = nullptr;
    // The result of WaitFor is not checked: on timeout the dialog stays null, and each caller
    // asserts on that.
    WaitFor([&] {
        std::vector<HWND> dialogs = SettingsDialogsOf(sonaro.Id());
        dialog = dialogs.empty() ? nullptr : dialogs.front();
        return dialog != nullptr;
    });
    return dialog;
}

bool IsChecked(HWND dialog, int box)
{
    // Only BST_CHECKED counts; an indeterminate box reads as unchecked.
    return SendDlgItemMessageW(dialog, box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetChecked(HWND dialog, int box, bool checked)
{
    SendDlgItemMessageW(dialog, box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The store with no trace of any earlier run.
void EmptyOptionStore()
{
    wchar_t key[160];
    BuildStoreKeyPath(key, 160, L"Sonaro");
    // Deletes the key with all its subkeys, so the program finds no stored option at all, which
    // the first-run case relies on.
    RegDeleteTreeW(HKEY_CURRENT_USER, key);
}

std::wstring RunValue()
{
    wchar_t text[2048];
    // The size is in bytes, 4096 here, so a value over 2047 characters fails like a missing one or
    // one that is not REG_SZ, and all of these read as "(none)".
    DWORD size = sizeof(text);
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return L"(none)";
    return text;
}

std::string Narrow(const std::wstring& text)
{
    // Each wide character is cut to one char, which is enough to print an ASCII path in a failure
    // message.
    return std::string(text.begin(), text.end());
}

class SettingsE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_device.IsOpen());
        m_device.Reset(kHalfPair);
        ResetOptionStore();
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue);
    }
    void TearDown() override { RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue); }

    // Whether one wheel notch with these modifiers reached the device.
    bool WheelStepsWith(std::initializer_list<WORD> modifiers, DWORD timeoutMs = kPatienceMs)
    {
        // The whole pair is compared, so a change in either channel counts as a step.
        const uint32_t before = m_device.Pair();
        TurnWheelWith(modifiers.begin(), modifiers.size());
        return WaitFor([&] { return m_device.Pair() != before; }, timeoutMs);
    }

    // Whether the wheel reaches the device at all: right after the start the
    // hook thread may not have set its hook yet, so a notch can pass unseen.
    bool WheelStepsSoonWith(std::initializer_list<WORD> modifiers)
    {
        // Each 500 ms try sends another notch until WaitFor gives up, so the device may step more
        // than once before this returns.
        return WaitFor([&] { return WheelStepsWith(modifiers, 500); });
    }

    SimulatedDevice m_device;
};

TEST_F(SettingsE2E, FirstRunOpensTheDialogBeforeTheSplashWithTheWheelAtWork)
{
    EmptyOptionStore();
    SonaroProcess sonaro;
    ASSERT_TRUE(sonaro.Start());
    HWND dialog = WaitForSettingsDialog(sonaro);
    ASSERT_NE(dialog, nullptr) << "no settings dialog on the first run";
    // The main window, which shows the splash, stays hidden while the first-run dialog is open.
    EXPECT_FALSE(IsWindowVisible(sonaro.MainWindow()));
    EXPECT_TRUE(IsChecked(dialog, IDC_SET_MOUSEWHEEL));

    EXPECT_TRUE(WheelStepsSoonWith({VK_CONTROL, VK_MENU})) << "the wheel did nothing while the dialog was open";

    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(sonaro.MainWindow()) != FALSE; })) << "no splash after it";
}

TEST_F(SettingsE2E, OkStoresTheChoicesTheWheelFollowsAndTheEntryIsQuoted)
{
    SonaroProcess sonaro;
    ASSERT_TRUE(sonaro.Start());
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(sonaro.MainWindow()) != FALSE; }));
    PostMessageW(sonaro.MainWindow(), WM_COMMAND, kCmdSettings, 0);
    HWND dialog = WaitForSettingsDialog(sonaro);
    ASSERT_NE(dialog, nullptr);
    // SetUp removed the Run value, so the box starts unchecked.
    EXPECT_FALSE(IsChecked(dialog, IDC_SET_AUTOSTART));

    for (int box : {IDC_SET_CTRL, IDC_SET_ALT, IDC_SET_SHIFT})
        SetChecked(dialog, box, false);
    SetChecked(dialog, IDC_SET_AUTOSTART, true);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // The dialog is destroyed, not just hidden, once OK has been handled.
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));

    EXPECT_EQ(ReadStoredDword(L"HotkeyControl", 7), 0u);
    EXPECT_EQ(ReadStoredDword(L"HotkeyAlt", 7), 0u);
    EXPECT_EQ(ReadStoredDword(L"HotkeyShift", 7), 0u);
    EXPECT_EQ(ReadStoredDword(L"TriggerMouseWheel", 7), 1u);

    // The entry names the staged executable, in quotation marks.
    wchar_t driver[MAX_PATH];
    GetModuleFileNameW(nullptr, driver, MAX_PATH);
    std::wstring folder(driver);
    // Keeps the trailing backslash: C:\t\e2e.exe gives C:\t\e2e_stage\.
    folder = folder.substr(0, folder.find_last_of(L'\\') + 1) + L"e2e_stage\\";
    const std::wstring expected = L"\"" + folder + L"Sonaro.exe\" /autorun";
    // The comparison ignores case, so only the path's spelling has to match.
    EXPECT_EQ(CompareStringOrdinal(RunValue().c_str(), -1, expected.c_str(), -1, TRUE), CSTR_EQUAL)
        << Narrow(RunValue());

    // With every modifier box cleared, a plain notch must step the device.
    EXPECT_TRUE(WheelStepsSoonWith({})) << "the wheel did not follow the empty combination";
    // A second of waiting shows that Ctrl+Alt no longer triggers a step.
    EXPECT_FALSE(WheelStepsWith({VK_CONTROL, VK_MENU}, 1000)) << "the old combination still steps";
}

TEST_F(SettingsE2E, IconDoubleClickOpensOneDialogOnly)
{
    SonaroProcess sonaro;
    ASSERT_TRUE(sonaro.Start());
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(sonaro.MainWindow()) != FALSE; }));
    HWND main = sonaro.MainWindow();

    // Posts the icon's callback message the way the shell does: the icon id in wParam, the mouse
    // message in lParam.
    PostMessageW(main, kTrayIconMessage, kTrayIconId, WM_LBUTTONDBLCLK);
    HWND dialog = WaitForSettingsDialog(sonaro);
    ASSERT_NE(dialog, nullptr) << "the double click opened no settings dialog";

    // A second double click while the first dialog is still open.
    PostMessageW(main, kTrayIconMessage, kTrayIconId, WM_LBUTTONDBLCLK);
    // Time for a wrong second dialog to show.
    EXPECT_FALSE(WaitFor([&] { return SettingsDialogsOf(sonaro.Id()).size() > 1; }, 1500));
    EXPECT_TRUE(IsWindowVisible(dialog));

    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    // Cancel closes only the dialog; the program keeps running.
    EXPECT_TRUE(sonaro.IsRunning());
}

} // namespace
