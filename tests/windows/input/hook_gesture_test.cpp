// The hook's gestures beyond the combination, end to end under Wine against a
// fake endpoint: another process turns the wheel or clicks the middle button
// with SendInput, the hook decides, the volume thread steps or mutes. Wine's
// shell cannot say where a notification icon lies, so the icon's rectangle
// comes through the provider seam.
#include "windows/input/hook_thread.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_app.h"
#include "windows/feedback/pump.h"
#include "windows/input/icon_area.h"
#include "windows/outside/components.h"
#include "windows/volume/fake_audio.h"
#include "windows/volume/system_mixer.h"
#include "windows/volume/volume_thread.h"

namespace {

fakeaudio::Endpoint g_endpoint;
fakeaudio::Device g_device(&g_endpoint);
fakeaudio::Enumerator g_enumerator;

HRESULT FakeFactory(IMMDeviceEnumerator** enumerator)
{
    *enumerator = &g_enumerator;
    return S_OK;
}

// The cursor stays at kCursor; the icon is put over it or beside it.
constexpr POINT kCursor = {300, 250};
RECT g_iconRect = {};
bool IconAt(HWND, UINT, RECT* rect)
{
    *rect = g_iconRect;
    return true;
}

int g_wheels = 0;
int g_middles = 0;

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEWHEEL:
        ++g_wheels;
        return 0;
    case WM_MBUTTONUP:
        ++g_middles;
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0; // a lone Alt press must not start menu mode
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class HookGesture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_core.Init(GetModuleHandleW(nullptr), L"", SW_SHOWNORMAL, testapp::kFullName, testapp::kName,
                    testapp::kInternalName, L"2.0", 2001);
        testapp::ClearOptionStore();
        g_enumerator.defaultDevice = &g_device;
        SetDeviceEnumeratorFactory(FakeFactory);
        SetIconRectProvider(IconAt);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = TargetProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SonaroGestureTarget";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassW(&wc);
        s_window = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"gesture target", WS_POPUP | WS_VISIBLE, 100,
                                   100, 400, 300, nullptr, nullptr, wc.hInstance, nullptr);
        SetForegroundWindow(s_window);
        CloseHandle(CreateThread(nullptr, 0, HookThreadProc, nullptr, 0, nullptr));
        PumpUntil([] { return InstalledMouseHook() != nullptr && VolumeThreadId() != 0; });
    }
    static void TearDownTestSuite()
    {
        SetIconRectProvider(nullptr);
        DestroyWindow(s_window);
        testapp::ClearOptionStore();
    }

    void SetUp() override
    {
        ASSERT_NE(InstalledMouseHook(), nullptr) << "hook thread not running";
        testapp::ClearOptionStore();
        SetCursorPos(kCursor.x, kCursor.y);
    }

    // Sends from another process and waits until the events reached the
    // window under the cursor (the hook has answered for them by then) and
    // the volume thread has made everything queued.
    static void Send(const wchar_t* kind, const wchar_t* modifiers)
    {
        const int wheels = g_wheels;
        const int middles = g_middles;
        const bool middle = kind[0] == L'm';
        ASSERT_TRUE(RunToEnd(std::wstring(L"send_wheel.exe 120 ") + modifiers + L" " + kind))
            << "send_wheel did not run";
        ASSERT_TRUE(PumpUntil([&] { return middle ? g_middles > middles : g_wheels > wheels; }))
            << "the event never reached the window under the cursor";
        ASSERT_TRUE(PumpUntil([] { return WheelStepsOutstanding() == 0; })) << "the volume thread is stuck";
    }

    static HWND s_window;
};

HWND HookGesture::s_window = nullptr;

// Over the icon the wheel steps without the combination, once per notch with
// it; elsewhere only the combination steps. WheelOverIcon alone switches the
// icon's rule, whatever the wheel trigger says.
TEST_F(HookGesture, WheelOverTheIconStepsOncePerNotchWithOrWithoutTheCombination)
{
    const RECT over = {kCursor.x - 8, kCursor.y - 8, kCursor.x + 8, kCursor.y + 8};
    const RECT beside = {kCursor.x + 8, kCursor.y - 8, kCursor.x + 24, kCursor.y + 8};
    struct Case {
        const char* what;
        RECT icon;
        const wchar_t* option; // set to 0 first, or null
        const wchar_t* modifiers;
        int steps;
    };
    const Case cases[] = {
        {"over the icon, nothing held", over, nullptr, L"-", 1},
        {"over the icon with the combination: once", over, nullptr, L"ca", 1},
        {"over the icon, wheel trigger off", over, L"TriggerMouseWheel", L"-", 1},
        {"over the icon, option off", over, L"WheelOverIcon", L"-", 0},
        {"over the icon, option off, the combination", over, L"WheelOverIcon", L"ca", 1},
        {"beside the icon, nothing held", beside, nullptr, L"-", 0},
        {"beside the icon with the combination", beside, nullptr, L"ca", 1},
        {"no icon found", RECT{}, nullptr, L"-", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testapp::ClearOptionStore();
        if (c.option)
            g_core.SetOptionBOOL(c.option, 0);
        g_iconRect = c.icon;
        RefreshIconArea(s_window, 1);
        g_endpoint.master = 0.5f;
        const int writes = g_endpoint.writesDone.load();
        Send(L"v", c.modifiers);
        EXPECT_EQ(g_endpoint.writesDone.load() - writes, c.steps);
        if (c.steps) {
            EXPECT_NEAR(g_endpoint.master, 0.55f, 0.001f);
        }
    }
}

// The combination with a middle click mutes or unmutes the output anywhere;
// the click goes on to the window either way.
TEST_F(HookGesture, MiddleClickWithTheCombinationTogglesMute)
{
    g_iconRect = RECT{};
    RefreshIconArea(s_window, 1);
    struct Case {
        const char* what;
        const wchar_t* modifiers;
        bool triggerOff;
        bool toggles;
    };
    const Case cases[] = {
        {"the combination", L"ca", false, true},
        {"the combination again", L"ca", false, true},
        {"nothing held", L"-", false, false},
        {"Ctrl alone", L"c", false, false},
        {"the combination, wheel trigger off", L"ca", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testapp::ClearOptionStore();
        if (c.triggerOff)
            g_core.SetOptionBOOL(L"TriggerMouseWheel", 0);
        const bool before = g_endpoint.muted;
        Send(L"m", c.modifiers);
        EXPECT_EQ(g_endpoint.muted.load(), c.toggles ? !before : before);
    }
}

// Without an endpoint only the wave-output volume is at hand: it has no
// switch, so the gesture does nothing and says so.
TEST_F(HookGesture, MuteDoesNothingWithoutAnEndpoint)
{
    EXPECT_TRUE(SystemMixerCanMute());
    g_enumerator.defaultDevice = nullptr;
    ForgetSystemMixer();
    EXPECT_FALSE(SystemMixerCanMute());
    EXPECT_FALSE(ToggleSystemMute());
    g_enumerator.defaultDevice = &g_device;
    ForgetSystemMixer();
}

} // namespace
