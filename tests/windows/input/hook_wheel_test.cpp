// The wheel trigger end to end under Wine: another process turns the wheel
// with SendInput, the hook thread of this process steps the simulated output
// device, and the wheel message still reaches the window under the cursor.
#include "windows/input/hook_thread.h"

#include <gtest/gtest.h>

#include <string>

#include "core/volume/volume_control.h"
#include "support/simulated_device.h"
#include "support/test_app.h"
#include "windows/outside/components.h"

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
};
WheelTarget g_target;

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
    case WM_SYSCOMMAND:
        // A lone Alt press must not start menu mode.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void CALLBACK IgnoreWinEvent(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {}

// Pumps this thread's messages until the condition holds or the deadline
// passes; wakes for a message or for the handle, if one is given.
template <class Condition>
bool PumpUntil(Condition condition, HANDLE handle = nullptr, DWORD timeoutMs = 10000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!condition()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        MsgWaitForMultipleObjects(handle ? 1 : 0, handle ? &handle : nullptr, FALSE,
                                  static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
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
        PumpUntil([] { return FindWindowW(L"Static", L"SonaroNullWindow") != nullptr; });
        UnhookWinEvent(created);
    }
    static void TearDownTestSuite() { DestroyWindow(s_window); }

    void SetUp() override
    {
        ASSERT_NE(FindWindowW(L"Static", L"SonaroNullWindow"), nullptr) << "hook thread not running";
        testapp::ClearOptionStore();
        SetCursorPos(300, 250);
        ASSERT_TRUE(m_device.IsOpen());
    }

    // Runs the helper and waits until the wheel message has reached the
    // window: by then the hook has answered.
    void TurnWheel(int delta, const wchar_t* modifiers, bool horizontal = false)
    {
        const int seen = g_target.wheels + g_target.tilts;
        std::wstring command = L"send_wheel.exe " + std::to_wstring(delta) + L" " + modifiers + (horizontal ? L" h" : L"");
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &process));
        CloseHandle(process.hThread);
        DWORD exitCode = 1;
        ASSERT_TRUE(PumpUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; },
                              process.hProcess));
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hProcess);
        ASSERT_EQ(exitCode, 0u) << "SendInput failed";
        ASSERT_TRUE(PumpUntil([&] { return g_target.wheels + g_target.tilts > seen; }))
            << "the wheel message never reached the window under the cursor";
        EXPECT_EQ(g_target.lastDelta, static_cast<short>(delta)) << "the event was changed on its way";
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

// Empty store: the wheel demands Ctrl and Alt without Shift.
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
        EXPECT_EQ(m_device.Pair(), Pair(c.endWord));
        EXPECT_EQ(m_device.WriteCount(), c.endWord == c.startWord ? 0 : 2);
        // The main thread reads what the hook thread wrote, through its own mixer.
        EXPECT_FLOAT_EQ(GetVolumePercent(), static_cast<float>(c.endWord * 100.0 / 65535.0));
    }
}

TEST_F(HookWheel, OptionsDecideAtTheNextEvent)
{
    m_device.Reset(Pair(0));
    g_core.SetOptionBOOL(L"TriggerMouseWheel", 0);
    TurnWheel(120, L"ca");
    EXPECT_EQ(m_device.WriteCount(), 0);

    // Stored hotkey options replace the defaults: Shift alone now.
    g_core.SetOptionBOOL(L"TriggerMouseWheel", 1);
    g_core.SetOptionBOOL(L"HotkeyControl", 0);
    g_core.SetOptionBOOL(L"HotkeyAlt", 0);
    g_core.SetOptionBOOL(L"HotkeyShift", 1);
    TurnWheel(120, L"ca");
    EXPECT_EQ(m_device.WriteCount(), 0);
    TurnWheel(120, L"s");
    EXPECT_EQ(m_device.Pair(), Pair(3276));
}

TEST_F(HookWheel, TiltIsHandedOnWithoutAStep)
{
    m_device.Reset(Pair(0));
    TurnWheel(120, L"ca", true);
    EXPECT_EQ(m_device.WriteCount(), 0);
}

} // namespace

namespace {

ULONGLONG ThreadCpu100ns(HANDLE thread)
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(thread, &created, &exited, &kernel, &user);
    return (ULARGE_INTEGER{{kernel.dwLowDateTime, kernel.dwHighDateTime}}.QuadPart) +
           (ULARGE_INTEGER{{user.dwLowDateTime, user.dwHighDateTime}}.QuadPart);
}

// Runs last: it takes the hook thread's filter window away.
TEST_F(HookWheel, KeepsWaitingQuietlyWhenItsWindowIsClosed)
{
    HWND nullWindow = FindWindowW(L"Static", L"SonaroNullWindow");
    HANDLE hookThread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, GetWindowThreadProcessId(nullWindow, nullptr));
    ASSERT_NE(hookThread, nullptr);

    // A close request reaches every top-level window, this one included.
    SendMessageW(nullWindow, WM_CLOSE, 0, 0);
    ASSERT_FALSE(IsWindow(nullWindow));

    const ULONGLONG cpuBefore = ThreadCpu100ns(hookThread);
    const ULONGLONG wallBefore = GetTickCount64();
    m_device.Reset(Pair(0));
    TurnWheel(120, L"ca");
    EXPECT_EQ(m_device.Pair(), Pair(3276)) << "the hook stopped working";
    const ULONGLONG wallMs = GetTickCount64() - wallBefore;
    const ULONGLONG cpuMs = (ThreadCpu100ns(hookThread) - cpuBefore) / 10000;
    // A waiting thread uses next to nothing; one that spins on failed waits
    // uses all the time it gets.
    EXPECT_LT(cpuMs * 2, wallMs + 20) << cpuMs << " ms of CPU in " << wallMs << " ms";
    CloseHandle(hookThread);
}

} // namespace
