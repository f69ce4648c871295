// The wheel trigger end to end under Wine: another process turns the wheel
// with SendInput (or the X server does, through xdotool), the hook thread of
// this process steps the simulated output device, and the wheel message still
// reaches the window under the cursor. The hook is taken away and put back
// the ways a real desktop does it.
#include "windows/input/hook_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/settings/option_names.h"
#include "core/volume/volume_control.h"
#include "support/process_counts.h"
#include "support/simulated_device.h"
#include "support/test_app.h"
#include "windows/feedback/pump.h"
#include "windows/outside/components.h"
#include "windows/volume/volume_thread.h"

namespace {

constexpr uint32_t Pair(uint32_t word)
{
    return word | (word << 16);
}

// The window under the cursor: counts the wheel messages it gets and keeps
// the last delta.
struct WheelTarget {
    int wheels = 0;
    int tilts = 0;
    short lastDelta = 0;
    int appSteps = 0; // results of application steps posted by the volume thread
};
WheelTarget g_target;
constexpr UINT kAppSteppedTestMessage = WM_APP + 7;

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEWHEEL:
        ++g_target.wheels;
        g_target.lastDelta = static_cast<short>(HIWORD(wParam));
        return 0;
    case WM_MOUSEHWHEEL:
        ++g_target.tilts;
        g_target.lastDelta = static_cast<short>(HIWORD(wParam));
        return 0;
    case kAppSteppedTestMessage: {
        AppStepResult result;
        if (TakeAppStepResult(&result))
            ++g_target.appSteps;
        return 0;
    }
    case WM_SYSCOMMAND:
        // A lone Alt press must not start menu mode.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void CALLBACK IgnoreWinEvent(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {}

ULONGLONG ThreadCpu100ns(HANDLE thread)
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(thread, &created, &exited, &kernel, &user);
    return (ULARGE_INTEGER{{kernel.dwLowDateTime, kernel.dwHighDateTime}}.QuadPart) +
           (ULARGE_INTEGER{{user.dwLowDateTime, user.dwHighDateTime}}.QuadPart);
}

// Starts a program and lets it run: Wine cannot wait for a Unix program.
bool Launch(std::wstring command)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool IsDown(int key)
{
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

class HookWheel : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Only the core library is needed: the hook reads options and the instance.
        g_core.Init(GetModuleHandleW(nullptr), L"", SW_SHOWNORMAL, testapp::kFullName, testapp::kName,
                    testapp::kInternalName, L"2.0", 2001);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = TargetProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SonaroWheelTarget";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassW(&wc);
        s_window = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"wheel target", WS_POPUP | WS_VISIBLE,
                                   100, 100, 400, 300, nullptr, nullptr, wc.hInstance, nullptr);
        SetForegroundWindow(s_window);
        SetFocus(s_window);

        // The null window appears once the hook is in place; its creation
        // wakes this thread through a window-event hook.
        HWINEVENTHOOK created = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr, IgnoreWinEvent,
                                                GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
        CloseHandle(CreateThread(nullptr, 0, HookThreadProc, nullptr, 0, nullptr));
        PumpUntil([] { return HookWindow() != nullptr && InstalledMouseHook() != nullptr; });
        UnhookWinEvent(created);
    }
    static void TearDownTestSuite() { DestroyWindow(s_window); }

    static HWND HookWindow() { return FindWindowW(L"Static", L"SonaroNullWindow"); }

    void SetUp() override
    {
        ASSERT_NE(HookWindow(), nullptr) << "hook thread not running";
        testapp::ClearOptionStore();
        SetCursorPos(300, 250);
        ASSERT_TRUE(m_device.IsOpen());
    }

    // Runs the helper and waits until every wheel message has reached the
    // window: by then the hook has answered for each.
    void TurnWheel(int delta, const wchar_t* modifiers, bool horizontal = false, int count = 1, bool alternate = false)
    {
        const int seen = g_target.wheels + g_target.tilts;
        std::wstring command = L"send_wheel.exe " + std::to_wstring(delta) + L" " + modifiers +
                               (horizontal ? L" h" : L" v") + L" " + std::to_wstring(count) +
                               (alternate ? L" alternate" : L"");
        ASSERT_TRUE(RunToEnd(command)) << "send_wheel did not run";
        ASSERT_TRUE(PumpUntil([&] { return g_target.wheels + g_target.tilts >= seen + count; }))
            << "the wheel message never reached the window under the cursor";
        if (!alternate) {
            EXPECT_EQ(g_target.lastDelta, static_cast<short>(delta)) << "the event was changed on its way";
        }
    }

    // Real input through the X server: xdotool holds Ctrl and Alt and clicks
    // the wheel buttons (4 away from the user, 5 towards), up and down by
    // turns when asked. Waits until every event has reached the window and
    // both keys are up again.
    void TurnWheelThroughX(int count, bool alternate)
    {
        const int seen = g_target.wheels;
        std::wstring command = L"/usr/bin/xdotool mousemove 300 250 keydown ctrl keydown alt";
        for (int i = 0; i < count; ++i)
            command += (alternate && (i & 1)) ? L" click 5" : L" click 4";
        command += L" keyup alt keyup ctrl";
        ASSERT_TRUE(Launch(command)) << "xdotool did not start";
        ASSERT_TRUE(PumpUntil([&] { return g_target.wheels >= seen + count; }, 60000))
            << (g_target.wheels - seen) << " of " << count << " X wheel events arrived";
        ASSERT_TRUE(PumpUntil([] { return !IsDown(VK_CONTROL) && !IsDown(VK_MENU); }))
            << "Ctrl or Alt still held";
    }

    // Waits until the hook thread has handled every event posted so far (a
    // message posted behind them changes the null window's font, which this
    // thread can read back), then until the volume thread has made every step
    // the hook queued.
    static void SyncWithHookThread()
    {
        static bool flip = false;
        flip = !flip;
        const WPARAM font = reinterpret_cast<WPARAM>(GetStockObject(flip ? DEFAULT_GUI_FONT : SYSTEM_FONT));
        HWND window = HookWindow();
        ASSERT_TRUE(PostMessageW(window, WM_SETFONT, font, FALSE));
        ASSERT_TRUE(PumpUntil([&] { return static_cast<WPARAM>(SendMessageW(window, WM_GETFONT, 0, 0)) == font; }))
            << "the hook thread does not handle its messages";
        ASSERT_TRUE(PumpUntil([] { return WheelStepsOutstanding() == 0; })) << "the volume thread is stuck";
    }

    // One qualifying notch from 0: exactly one step, and it is the hook in
    // force that took it.
    void ExpectOneStepPerNotch()
    {
        m_device.Reset(Pair(0));
        TurnWheel(120, L"ca");
        SyncWithHookThread();
        EXPECT_EQ(m_device.WriteCount(), 1) << "not exactly one step for one notch";
        EXPECT_EQ(m_device.Pair(), Pair(3276));
    }

    SimulatedDevice m_device;
    static HWND s_window;
};

HWND HookWheel::s_window = nullptr;

struct WheelCase {
    const char* what;
    const wchar_t* modifiers;
    int delta;
    uint32_t startWord;
    uint32_t endWord;
};

// Empty store: the wheel demands Ctrl and Alt without Shift. Each step is one
// write of both channels, made by the hook thread after the hook answered.
TEST_F(HookWheel, StepsTheDeviceAsTheDeltaAndKeysSay)
{
    const WheelCase cases[] = {
        {"one notch away steps up", L"ca", 120, 0, 3276},
        {"one notch towards steps down", L"ca", -120, 32767, 29490},
        {"twenty notches in one event step up once", L"ca", 2400, 0, 3276},
        {"more than twenty notches step up once", L"ca", 2520, 0, 3276},
        {"Shift as well: no step", L"cas", 120, 0, 0},
        {"Ctrl alone: no step", L"c", 120, 0, 0},
        {"nothing held: no step", L"-", -120, 32767, 32767},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_device.Reset(Pair(c.startWord));
        TurnWheel(c.delta, c.modifiers);
        SyncWithHookThread();
        EXPECT_EQ(m_device.Pair(), Pair(c.endWord));
        EXPECT_EQ(m_device.WriteCount(), c.endWord == c.startWord ? 0 : 1);
        // The main thread reads what the hook thread wrote, through its own mixer.
        EXPECT_FLOAT_EQ(GetVolumePercent(), static_cast<float>(c.endWord * 100.0 / 65535.0));
    }
}

// The hook keeps a copy of its options; a change to the store reaches it
// before the next wheel event.
TEST_F(HookWheel, OptionsDecideAtTheNextEvent)
{
    m_device.Reset(Pair(0));
    g_core.SetOptionBOOL(L"TriggerMouseWheel", 0);
    TurnWheel(120, L"ca");
    SyncWithHookThread();
    EXPECT_EQ(m_device.WriteCount(), 0);

    // Stored hotkey options replace the defaults: Shift alone now.
    g_core.SetOptionBOOL(L"TriggerMouseWheel", 1);
    g_core.SetOptionBOOL(L"HotkeyControl", 0);
    g_core.SetOptionBOOL(L"HotkeyAlt", 0);
    g_core.SetOptionBOOL(L"HotkeyShift", 1);
    TurnWheel(120, L"ca");
    SyncWithHookThread();
    EXPECT_EQ(m_device.WriteCount(), 0);
    TurnWheel(120, L"s");
    SyncWithHookThread();
    EXPECT_EQ(m_device.Pair(), Pair(3276));

    // The whole store deleted: the defaults count again.
    testapp::ClearOptionStore();
    TurnWheel(-120, L"ca");
    SyncWithHookThread();
    EXPECT_EQ(m_device.Pair(), Pair(0));
}

// The combination plus Shift is the application's gesture: the volume thread
// gets an application step instead of an output step, never both for one
// notch. Off with "AppWheel" off, and when the combination holds Shift
// itself (the notch is then the output's).
TEST_F(HookWheel, ShiftAddedStepsTheApplicationInsteadOfTheOutput)
{
    struct Row {
        const char* what;
        int hotkeyShift;
        int appWheel;
        const wchar_t* modifiers;
        int outputSteps;
        int appSteps;
    };
    const Row rows[] = {
        {"the combination: the output", 0, 1, L"ca", 1, 0},
        {"plus Shift: the application", 0, 1, L"cas", 0, 1},
        {"plus Shift, AppWheel off: nothing", 0, 0, L"cas", 0, 0},
        {"a combination with Shift: the output", 1, 1, L"cas", 1, 0},
        {"Shift without the combination: nothing", 0, 1, L"s", 0, 0},
    };
    SetAppStepListener(s_window, kAppSteppedTestMessage);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testapp::ClearOptionStore();
        g_core.SetOptionBOOL(opt::kHotkeyShift, row.hotkeyShift);
        g_core.SetOptionBOOL(opt::kAppWheel, row.appWheel);
        m_device.Reset(Pair(0));
        const int appStepsBefore = g_target.appSteps;
        TurnWheel(120, row.modifiers);
        SyncWithHookThread();
        // Posted before the volume thread counted the request as made.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        EXPECT_EQ(m_device.WriteCount(), row.outputSteps);
        EXPECT_EQ(g_target.appSteps - appStepsBefore, row.appSteps);
    }
    SetAppStepListener(nullptr, 0);
}

TEST_F(HookWheel, TiltIsHandedOnWithoutAStep)
{
    m_device.Reset(Pair(0));
    TurnWheel(120, L"ca", true);
    SyncWithHookThread();
    EXPECT_EQ(m_device.WriteCount(), 0);
}

// Resume from sleep, an unlocked session and a changed display: the hook is
// put back (the old one removed first, or every notch would step twice).
TEST_F(HookWheel, ReinstalledOnResumeUnlockAndDisplayChange)
{
    struct Trigger {
        const char* what;
        UINT message;
        WPARAM wParam;
    };
    const Trigger triggers[] = {
        {"resume", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC},
        {"resume by the user", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND},
        {"session unlocked", WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK},
        {"display changed", WM_DISPLAYCHANGE, 32},
    };
    for (const Trigger& t : triggers) {
        SCOPED_TRACE(t.what);
        const HHOOK before = InstalledMouseHook();
        SendMessageW(HookWindow(), t.message, t.wParam, 0);
        EXPECT_NE(InstalledMouseHook(), nullptr);
        EXPECT_NE(InstalledMouseHook(), before) << "the hook was not installed again";
        ExpectOneStepPerNotch();
    }
    // Suspending or locking takes nothing away by itself.
    const HHOOK before = InstalledMouseHook();
    SendMessageW(HookWindow(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    SendMessageW(HookWindow(), WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0);
    EXPECT_EQ(InstalledMouseHook(), before);
}

HHOOK WINAPI RefuseHook(int, HOOKPROC, HINSTANCE, DWORD)
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

// A hook that cannot be installed is tried again until it can.
TEST_F(HookWheel, FailedInstallIsRetried)
{
    SetHookInstaller(RefuseHook);
    SendMessageW(HookWindow(), WM_DISPLAYCHANGE, 32, 0);
    EXPECT_EQ(InstalledMouseHook(), nullptr);
    SetHookInstaller(nullptr);
    ASSERT_TRUE(PumpUntil([] { return InstalledMouseHook() != nullptr; })) << "never tried again";
    ExpectOneStepPerNotch();
}

// The system removes a slow hook without a word. Raw input still reports the
// wheel; the hook thread notices the hook did not, and installs it again.
TEST_F(HookWheel, SilentlyRemovedHookIsNoticedAndReplaced)
{
    const HHOOK lost = InstalledMouseHook();
    ASSERT_TRUE(UnhookWindowsHookEx(lost));
    m_device.Reset(Pair(0));
    TurnWheelThroughX(5, false);
    ASSERT_TRUE(PumpUntil([&] { return InstalledMouseHook() != lost && InstalledMouseHook() != nullptr; }))
        << "the lost hook was never replaced";
    ExpectOneStepPerNotch();
}

// A burst of 1,000 notches from another process and 200 more from the X
// server: no step is lost or doubled, the hook stays, nothing leaks.
TEST_F(HookWheel, BurstsKeepTheHookAndLeakNothing)
{
    const HHOOK hook = InstalledMouseHook();
    // Warm up whatever the first events allocate for good. Wine keeps a
    // handle in this process for every Unix program it starts: what one
    // xdotool start costs is measured here and allowed for below.
    ExpectOneStepPerNotch();
    TurnWheelThroughX(2, true);
    SyncWithHookThread();
    const DWORD beforeLaunch = ReadProcessCounts(GetCurrentProcess()).handles;
    TurnWheelThroughX(2, true);
    SyncWithHookThread();
    const ProcessCounts before = ReadProcessCounts(GetCurrentProcess());
    const DWORD launchCost = before.handles - beforeLaunch;

    // Up and down by turns from the middle: a lost or doubled step moves the
    // end level by a whole step, which the ends of the range cannot hide.
    const uint32_t start = 32767;
    m_device.Reset(Pair(start));
    TurnWheel(120, L"ca", false, 1000, true);

    TurnWheelThroughX(200, true);
    SyncWithHookThread();
    EXPECT_EQ(m_device.WriteCount(), 1200);
    EXPECT_EQ(InstalledMouseHook(), hook) << "the hook was replaced during the burst";

    // The engine's own arithmetic for the same 1,200 steps, on this thread.
    const uint32_t reached = m_device.Pair();
    m_device.Reset(Pair(start));
    for (int i = 0; i < 1200; ++i)
        StepVolume(!(i & 1));
    EXPECT_EQ(reached, m_device.Pair());

    const ProcessCounts after = ReadProcessCounts(GetCurrentProcess());
    EXPECT_EQ(after.handles, before.handles + launchCost) << launchCost << " for starting xdotool";
    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
    EXPECT_EQ(after.userObjects, before.userObjects);
    EXPECT_GT(before.handles, 0u) << "no handle count to compare";
}

// Runs last: a close request reaches every top-level window, the null window
// included, and must not take it (and with it the re-installing) away.
TEST_F(HookWheel, ZSurvivesACloseRequestAndWaitsQuietly)
{
    HWND nullWindow = HookWindow();
    HANDLE hookThread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, GetWindowThreadProcessId(nullWindow, nullptr));
    ASSERT_NE(hookThread, nullptr);

    SendMessageW(nullWindow, WM_CLOSE, 0, 0);
    ASSERT_TRUE(IsWindow(nullWindow)) << "a close request destroyed the hook thread's window";

    const ULONGLONG cpuBefore = ThreadCpu100ns(hookThread);
    const ULONGLONG wallBefore = GetTickCount64();
    ExpectOneStepPerNotch();
    const ULONGLONG wallMs = GetTickCount64() - wallBefore;
    const ULONGLONG cpuMs = (ThreadCpu100ns(hookThread) - cpuBefore) / 10000;
    // A waiting thread uses next to nothing; one that spins uses all it gets.
    EXPECT_LT(cpuMs * 2, wallMs + 20) << cpuMs << " ms of CPU in " << wallMs << " ms";
    CloseHandle(hookThread);
}

} // namespace
