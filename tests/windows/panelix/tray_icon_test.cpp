// The notification-area icon: shown, ballooned and removed, and brought back
// when the taskbar is re-created behind its back.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include "message_pump.h"
#include "pnx_systrayicon.h"

namespace {

constexpr unsigned kIconMessage = 4500;

// A hidden top-level window in the role of the program's main window.
class OwnerWindow {
public:
    OwnerWindow()
        : m_window(CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr,
                                   nullptr, nullptr, nullptr))
    {
    }
    ~OwnerWindow() { DestroyWindow(m_window); }
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;
    operator HWND() const { return m_window; }

private:
    HWND m_window;
};

// The shell modifies only an icon it has.
bool IconExists(HWND owner, unsigned id)
{
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = id;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

void RemoveBehindItsBack(HWND owner, unsigned id)
{
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = id;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
}

// What a freshly started shell does: tell every top-level window.
void AnnounceNewTaskbar()
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0,
                        SMTO_ABORTIFHUNG, 5000, &result);
}

int CountThreadWindows()
{
    int count = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND, LPARAM counter) {
            ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

HICON AppIcon()
{
    return LoadIconW(nullptr, IDI_APPLICATION);
}

// Wine's tray hides its window when its last icon goes, and that takes two
// seconds each time; an icon kept for the whole run keeps the window up.
class BystanderIcon : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_owner = CreateWindowExW(0, L"STATIC", L"bystander", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
        NOTIFYICONDATAW data = {};
        data.cbSize = sizeof data;
        data.hWnd = m_owner;
        data.uID = 99;
        data.uFlags = NIF_ICON;
        data.hIcon = AppIcon();
        Shell_NotifyIconW(NIM_ADD, &data);
    }
    void TearDown() override
    {
        NOTIFYICONDATAW data = {};
        data.cbSize = sizeof data;
        data.hWnd = m_owner;
        data.uID = 99;
        Shell_NotifyIconW(NIM_DELETE, &data);
        DestroyWindow(m_owner);
    }

private:
    HWND m_owner = nullptr;
};
const auto* const g_bystander = ::testing::AddGlobalTestEnvironment(new BystanderIcon);

} // namespace

TEST(TrayIcon, ShowBalloonAndDelete)
{
    OwnerWindow owner;
    PNX_SYSTRAYICON tray;
    ASSERT_TRUE(tray.Init(owner, AppIcon(), L"Sonaro", 1, kIconMessage));
    EXPECT_FALSE(IconExists(owner, 1)) << "Init alone shows nothing";
    EXPECT_FALSE(tray.ShowBallonTip(L"Volume:  42%", L"Sonaro", 0, NIIF_INFO));

    ASSERT_TRUE(tray.Show());
    EXPECT_TRUE(IconExists(owner, 1));
    EXPECT_TRUE(tray.Show()) << "showing twice keeps the one icon";
    EXPECT_TRUE(tray.ShowBallonTip(L"Volume:  42%\n||||", L"Sonaro", 0, NIIF_INFO));
    EXPECT_TRUE(tray.ShowBallonTip(L"Volume:  43%\n|||||", L"Sonaro", 0, NIIF_INFO))
        << "a later balloon replaces the earlier";
    // Longer than the shell's fields: cut, not overrun.
    wchar_t wcLong[600];
    for (wchar_t& c : wcLong) {
        c = L'|';
    }
    wcLong[599] = L'\0';
    EXPECT_TRUE(tray.ShowBallonTip(wcLong, wcLong, 3000, NIIF_WARNING));

    EXPECT_TRUE(tray.Delete());
    EXPECT_FALSE(IconExists(owner, 1));
    EXPECT_FALSE(tray.ShowBallonTip(L"Volume:  44%", L"Sonaro", 0, NIIF_INFO));
    EXPECT_FALSE(tray.Delete()) << "nothing left to remove";
}

TEST(TrayIcon, ComesBackWhenTheTaskbarIsRecreated)
{
    OwnerWindow owner;
    PNX_SYSTRAYICON kept;
    PNX_SYSTRAYICON removed;
    ASSERT_TRUE(kept.Init(owner, AppIcon(), L"Sonaro", 1, kIconMessage));
    ASSERT_TRUE(removed.Init(owner, AppIcon(), L"Other", 2, kIconMessage));
    ASSERT_TRUE(kept.Show());
    ASSERT_TRUE(removed.Show());
    ASSERT_TRUE(removed.Delete());

    RemoveBehindItsBack(owner, 1);
    ASSERT_FALSE(IconExists(owner, 1));
    AnnounceNewTaskbar();
    EXPECT_TRUE(IconExists(owner, 1)) << "the shown icon is added again";
    EXPECT_FALSE(IconExists(owner, 2)) << "a deleted icon stays deleted";
    EXPECT_TRUE(kept.ShowBallonTip(L"Volume:  42%", L"Sonaro", 0, NIIF_INFO));

    // Posted, as a shell may do it, and heard through the message loop.
    RemoveBehindItsBack(owner, 1);
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return IconExists(owner, 1); }));
    EXPECT_TRUE(kept.Delete());
}

TEST(TrayIcon, ReleasesItsWindowAndSurvivesMisuse)
{
    {
        PNX_SYSTRAYICON never;
        EXPECT_FALSE(never.Show()) << "no owner yet";
        EXPECT_FALSE(never.ShowBallonTip(L"x", L"y", 0, NIIF_INFO));
        EXPECT_FALSE(never.Delete());
    }
    OwnerWindow owner;
    const int before = CountThreadWindows();
    {
        PNX_SYSTRAYICON tray;
        ASSERT_TRUE(tray.Init(owner, AppIcon(), L"Sonaro", 1, kIconMessage));
        ASSERT_TRUE(tray.Show());
        EXPECT_GT(CountThreadWindows(), before);
        // Destroyed while shown: the icon and the listener go with it.
    }
    EXPECT_FALSE(IconExists(owner, 1));
    EXPECT_EQ(CountThreadWindows(), before) << "no window of the icon's is left";

    // Init under a new id takes the icon of the old one down.
    PNX_SYSTRAYICON tray;
    ASSERT_TRUE(tray.Init(owner, AppIcon(), L"Sonaro", 1, kIconMessage));
    ASSERT_TRUE(tray.Show());
    ASSERT_TRUE(tray.Init(owner, AppIcon(), L"Sonaro", 7, kIconMessage));
    EXPECT_FALSE(IconExists(owner, 1));
    ASSERT_TRUE(tray.Show());
    EXPECT_TRUE(IconExists(owner, 7));
    tray.Delete();
    EXPECT_EQ(CountThreadWindows(), before);
}

namespace {

// The shell refuses the next so many calls, then works again: the
// notification area at logon, still starting while the taskbar is up.
int g_refusals = 0;
BOOL WINAPI RefusingNotify(DWORD message, PNOTIFYICONDATAW data)
{
    if (g_refusals > 0) {
        --g_refusals;
        return FALSE;
    }
    return Shell_NotifyIconW(message, data);
}

// Every top-level window of this process but the tests' own stand-ins.
void CloseEveryOtherTopLevelWindow()
{
    EnumWindows(
        [](HWND window, LPARAM) {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            wchar_t className[64] = {};
            GetClassNameW(window, className, 64);
            if (process == GetCurrentProcessId() && lstrcmpiW(className, L"Static") != 0) {
                SendMessageW(window, WM_CLOSE, 0, 0);
            }
            return TRUE;
        },
        0);
}

} // namespace

// A failed add is tried again on a timer, with no "TaskbarCreated" to prompt it.
TEST(TrayIcon, FailedAddIsTriedAgain)
{
    OwnerWindow owner;
    PNX_SYSTRAYICON tray;
    ASSERT_TRUE(tray.Init(owner, AppIcon(), L"Sonaro", 3, kIconMessage));
    g_refusals = 2; // NIM_ADD and the NIM_MODIFY after it
    PNX_SetShellNotify(RefusingNotify);
    EXPECT_FALSE(tray.Show());
    EXPECT_FALSE(IconExists(owner, 3));
    EXPECT_TRUE(PumpUntil([&] { return IconExists(owner, 3); })) << "the add was never tried again";
    PNX_SetShellNotify(nullptr);
    EXPECT_TRUE(tray.ShowBallonTip(L"Volume:  42%", L"Sonaro", 0, NIIF_INFO));
    EXPECT_TRUE(tray.Delete());
}

// A close request to every top-level window leaves the icon's listener, so a
// new taskbar still gets the icon back.
TEST(TrayIcon, ListenerSurvivesACloseRequestToEveryWindow)
{
    OwnerWindow owner;
    PNX_SYSTRAYICON tray;
    ASSERT_TRUE(tray.Init(owner, AppIcon(), L"Sonaro", 4, kIconMessage));
    ASSERT_TRUE(tray.Show());
    CloseEveryOtherTopLevelWindow();

    RemoveBehindItsBack(owner, 4);
    AnnounceNewTaskbar();
    EXPECT_TRUE(IconExists(owner, 4)) << "the icon did not come back";
    EXPECT_TRUE(tray.Delete());
}
