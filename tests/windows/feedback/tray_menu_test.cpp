// The notification-area icon's events and menu in-process, with a stand-in
// main window that records what reaches it.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menu_reader.h"
#include "pump.h"
#include "simulated_level.h"
#include "support/test_app.h"
#include "windows/feedback/tray_menu.h"
#include "windows/resources/resource_ids.h"
#include "windows/resources/ui_ids.h"
#include "windows/volume/fake_audio.h"
#include "windows/volume/system_mixer.h"

namespace {

// The low word of each WM_COMMAND that reaches the main window, which is the command ID.
std::vector<WORD> g_commands;
// Counts the WM_NULL messages that reach the main window after the tray menu closes.
int g_nullMessages = 0;

// Records the message, then leaves all handling to DefWindowProcW.
LRESULT CALLBACK RecordingMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        g_commands.push_back(LOWORD(wParam));
    if (message == WM_NULL)
        ++g_nullMessages;
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateTopWindow(const wchar_t* title)
{
    // A static local, so the class is registered once no matter how many windows are created. Both
    // windows share RecordingMainProc.
    static ATOM windowClass = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingMainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SonaroTrayMenuTest";
        return RegisterClassW(&wc);
    }();
    return CreateWindowExW(0, MAKEINTATOM(windowClass), title, WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

class TrayMenu : public ::testing::Test {
protected:
    // One tray icon, owned by mainWindow, serves the whole suite. otherWindow is shown so the
    // tests have somewhere to move the foreground.
    static void SetUpTestSuite()
    {
        testapp::InitComponents();
        testapp::ClearOptionStore();
        mainWindow = CreateTopWindow(L"main");
        otherWindow = CreateTopWindow(L"other");
        ShowWindow(otherWindow, SW_SHOW);
        SetUpTrayIcon(mainWindow);
    }

    // The icon is removed before the window that owns it is destroyed.
    static void TearDownTestSuite()
    {
        RemoveTrayIcon();
        testapp::ClearOptionStore();
        DestroyWindow(mainWindow);
        DestroyWindow(otherWindow);
    }

    // One test disables the main window, so every test re-enables it and clears the records.
    void SetUp() override
    {
        EnableWindow(mainWindow, TRUE);
        g_commands.clear();
        g_nullMessages = 0;
    }

    static HWND mainWindow;
    static HWND otherWindow;
};

HWND TrayMenu::mainWindow = nullptr;
HWND TrayMenu::otherWindow = nullptr;

// The language module takes the user's choice when it starts.
void StartLanguageModule(DWORD language)
{
    wchar_t key[160];
    BuildStoreKeyPath(key, 160, testapp::kInternalName);
    // The Language DWORD is written under the application's store key before Init, because the
    // module reads the choice when it starts.
    RegSetKeyValueW(HKEY_CURRENT_USER, key, L"Language", REG_DWORD, &language, sizeof(language));
    g_lang.Init(g_core.GetInstance(), g_core.GetApplicationFullName(), g_core.GetApplicationInternal(), 0);
}

TEST_F(TrayMenu, ShowsTheTenItemsInTheCurrentLanguageWithTheLevelAtTheCursor)
{
    struct Language {
        DWORD id;
        const wchar_t* settings;
        const wchar_t* levelLine;
        const wchar_t* mute;
        const wchar_t* info;
        const wchar_t* website;
        const wchar_t* exit;
    };
    const Language languages[] = {
        {1033, L"Settings...", L"Current Volume:    42%", L"Mute", L"Info about Sonaro", L"Orvane Software on the Web",
         L"Exit Sonaro"},
        {1031, L"Einstellungen...", L"Aktuelle Lautst\u00e4rke:    42%", L"Stumm", L"Info \u00fcber Sonaro",
         L"Orvane Software im Web", L"Sonaro beenden"},
    };
    // The text bar is 28 characters long, with 12 filled for 42%.
    const std::wstring bar = std::wstring(12, L'|') + std::wstring(16, L'-');
    simulated::SetWords(27525, 27525); // 42.0
    for (const Language& language : languages) {
        SCOPED_TRACE(language.id);
        StartLanguageModule(language.id);
        // The cursor is placed here, so the menu's top-left corner must land exactly at (200,
        // 150).
        SetCursorPos(200, 150);
        const MenuSnapshot menu = ReadMenuOpenedBy(mainWindow, [] { ShowTrayMenu(); });
        ASSERT_TRUE(menu.shown);

        struct Expected {
            UINT id;
            bool separator;
            bool grayed;
            std::wstring text;
        };
        const Expected expected[] = {
            {kCmdSettings, false, false, language.settings},
            {0, true, false, L""},
            {0, false, true, language.levelLine},
            {0, false, true, bar},
            // Greyed: the simulated device is a wave-output one, without a switch.
            {kCmdMute, false, true, language.mute},
            {0, true, false, L""},
            {kCmdInfo, false, false, language.info},
            {kCmdWebsite, false, false, language.website},
            {0, true, false, L""},
            {kCmdExit, false, false, language.exit},
        };
        // Exactly ten items, in order. Separators are checked only for their type.
        ASSERT_EQ(menu.items.size(), std::size(expected));
        for (size_t i = 0; i < std::size(expected); ++i) {
            SCOPED_TRACE(i);
            const MenuItemSnapshot& item = menu.items[i];
            EXPECT_EQ(item.id, expected[i].id);
            EXPECT_EQ((item.type & MFT_SEPARATOR) != 0, expected[i].separator);
            // A separator counts as grayed on some systems; only text items matter.
            if (!expected[i].separator) {
                EXPECT_EQ((item.state & MFS_GRAYED) != 0, expected[i].grayed);
                EXPECT_EQ(item.text, expected[i].text);
            }
        }
        // Settings is the menu's default item.
        EXPECT_EQ(menu.defaultId, static_cast<UINT>(kCmdSettings));
        EXPECT_EQ(menu.menuRect.left, 200);
        EXPECT_EQ(menu.menuRect.top, 150);
    }
    // English is restored for the suite's later tests, since the module takes the language only
    // when it starts.
    StartLanguageModule(1033);
}

// Without the owner in the foreground a notification icon's menu would not
// close on a click elsewhere; the WM_NULL after it wakes the owner's queue.
TEST_F(TrayMenu, OwnerIsForegroundWhileTheMenuIsOpenThenGetsWmNullAndTheMenuIsReleased)
{
    // The main window is not in the foreground beforehand, so seeing it there while the menu is
    // open proves the menu code put it there.
    SetForegroundWindow(otherWindow);
    const MenuSnapshot menu = ReadMenuOpenedBy(mainWindow, [] { ShowTrayMenu(); });
    ASSERT_TRUE(menu.shown);
    EXPECT_EQ(menu.foregroundWhileOpen, mainWindow);
    EXPECT_FALSE(IsMenu(menu.handle)) << "the menu is released once it has closed";
    // Exactly one WM_NULL must arrive after the menu closes.
    EXPECT_TRUE(PumpUntil([] { return g_nullMessages == 1; }));
    EXPECT_TRUE(g_commands.empty()) << "closing without a choice sends no command";
}

// The fake chain: the enumerator hands out g_device, which exposes g_endpoint. They are globals so
// they live for the whole program.
fakeaudio::Endpoint g_endpoint;
fakeaudio::Device g_device(&g_endpoint);
fakeaudio::Enumerator g_enumerator;

// Always hands out the one global enumerator and reports success.
HRESULT FakeFactory(IMMDeviceEnumerator** enumerator)
{
    *enumerator = &g_enumerator;
    return S_OK;
}

// With an endpoint the item is there to use, ticked while the output is
// muted; a middle click on the icon flips the switch and the icon's image.
TEST_F(TrayMenu, MuteIsTickedWhileMutedAndTheMiddleButtonOnTheIconFlipsIt)
{
    g_enumerator.defaultDevice = &g_device;
    g_endpoint.master = 0.5f;
    SetDeviceEnumeratorFactory(FakeFactory);
    ForgetSystemMixer();
    // Returns the mute item, or an empty snapshot with ID 0 when the item is missing, so a missing
    // item fails the ID check.
    auto muteItem = [] {
        const MenuSnapshot menu = ReadMenuOpenedBy(mainWindow, [] { ShowTrayMenu(); });
        for (const MenuItemSnapshot& item : menu.items)
            if (item.id == static_cast<UINT>(kCmdMute))
                return item;
        return MenuItemSnapshot{};
    };
    // Each round sets the mute state directly, so the previous round's middle click does not carry
    // over.
    for (bool muted : {true, false}) {
        SCOPED_TRACE(muted);
        g_endpoint.muted = muted;
        const MenuItemSnapshot item = muteItem();
        EXPECT_EQ(item.id, static_cast<UINT>(kCmdMute));
        EXPECT_EQ((item.state & MFS_GRAYED) != 0, false);
        EXPECT_EQ((item.state & MFS_CHECKED) != 0, muted);

        // The middle-button release must flip the endpoint's mute and the icon's image together.
        HandleTrayIconMessage(WM_MBUTTONUP);
        EXPECT_EQ(g_endpoint.muted.load(), !muted);
        EXPECT_EQ(TrayIconShowsMuted(), !muted);
    }
    SetDeviceEnumeratorFactory(nullptr);
    ForgetSystemMixer();
}

TEST_F(TrayMenu, IconEventsDependOnWhetherTheMainWindowIsEnabled)
{
    enum Effect { kNothing, kSettingsCommand, kMenu, kForeground };
    struct Case {
        UINT mouseMessage;
        bool enabled;
        BOOL result;
        Effect effect;
    };
    // With the main window enabled, a single click and a move do nothing, a double click sends
    // Settings and a right-button release opens the menu, all returning FALSE. With it disabled,
    // the three clicks return TRUE and bring the main window forward, while a move still does
    // nothing.
    const Case cases[] = {
        {WM_LBUTTONUP, true, FALSE, kNothing},
        {WM_LBUTTONDBLCLK, true, FALSE, kSettingsCommand},
        {WM_RBUTTONUP, true, FALSE, kMenu},
        {WM_MOUSEMOVE, true, FALSE, kNothing},
        {WM_LBUTTONUP, false, TRUE, kForeground},
        {WM_LBUTTONDBLCLK, false, TRUE, kForeground},
        {WM_RBUTTONUP, false, TRUE, kForeground},
        {WM_MOUSEMOVE, false, FALSE, kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "message 0x" << std::hex << c.mouseMessage << ", enabled "
                                          << c.enabled);
        EnableWindow(mainWindow, c.enabled);
        // The foreground is moved away and waited for (up to 2 s), so a kForeground result
        // reflects a real change.
        SetForegroundWindow(otherWindow);
        PumpUntil([] { return GetForegroundWindow() == otherWindow; }, 2000);
        g_commands.clear();

        // -1 is neither TRUE nor FALSE, so a handler that never ran cannot pass the check.
        BOOL result = -1;
        const MenuSnapshot menu =
            ReadMenuOpenedBy(mainWindow, [&] { result = HandleTrayIconMessage(c.mouseMessage); }, 3000);

        EXPECT_EQ(result, c.result);
        EXPECT_EQ(menu.shown, c.effect == kMenu);
        // The command list must be exactly one Settings command and nothing else.
        EXPECT_EQ(g_commands == std::vector<WORD>{kCmdSettings}, c.effect == kSettingsCommand);
        if (c.effect == kForeground) {
            EXPECT_EQ(GetForegroundWindow(), mainWindow);
        }
        if (c.effect == kNothing) {
            EXPECT_NE(GetForegroundWindow(), mainWindow);
        }
    }
}

} // namespace
