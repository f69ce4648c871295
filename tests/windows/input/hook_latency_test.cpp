// The hook thread never waits for audio: with an endpoint that takes half a
// second for every write, or for every look-up, mouse moves from another
// process reach a plain window as fast as with no hook at all, while every
// qualifying notch still becomes one step, in order. The steps travel through
// a ring that a hanging endpoint can fill: the hook then drops steps rather
// than wait. Runs under Wine with the fake audio devices behind the
// enumerator seam.
#include "windows/input/hook_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "input/latency_probe.h"
#include "support/test_app.h"
#include "volume/fake_audio.h"
#include "windows/outside/components.h"
#include "windows/volume/system_mixer.h"
#include "windows/volume/volume_thread.h"

namespace {

constexpr int kMoves = 200;
constexpr int kNotches = 20;

fakeaudio::Endpoint g_endpoint;
fakeaudio::Device g_device(&g_endpoint);
fakeaudio::Enumerator g_enumerator;

HRESULT FakeFactory(IMMDeviceEnumerator** enumerator)
{
    *enumerator = &g_enumerator;
    return S_OK;
}

latency::Probe* g_probe = nullptr;
HANDLE g_seen = nullptr;
double g_ticksPerMs = 0.0;
int g_wheels = 0;
// Tells the mixer that the default device changed at every notch, so that
// each step looks the endpoint up again.
bool g_changeDeviceAtNotch = false;
// The volume thread's word that it made steps, counted.
constexpr UINT kSteppedMessage = WM_APP + 7;
int g_steppedMessages = 0;

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE: {
        const LONG index = g_probe->current;
        POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(window, &at);
        // Nearer the point the move goes to than the one it comes from (40
        // pixels apart): absolute input is rounded.
        if (index >= 0 && g_probe->seenAt[index] == 0 && std::abs(at.x - g_probe->expectX) < 20) {
            LARGE_INTEGER now;
            QueryPerformanceCounter(&now);
            g_probe->seenAt[index] = now.QuadPart;
            SetEvent(g_seen);
        }
        return 0;
    }
    case kSteppedMessage:
        ++g_steppedMessages;
        return 0;
    case WM_MOUSEWHEEL:
        ++g_wheels;
        if (g_changeDeviceAtNotch && g_enumerator.client)
            g_enumerator.client->OnDefaultDeviceChanged(eRender, eConsole, L"fake");
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

template <class Condition>
bool PumpUntil(Condition condition, HANDLE handle = nullptr, DWORD timeoutMs = 60000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!condition()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        MsgWaitForMultipleObjects(handle ? 1 : 0, handle ? &handle : nullptr, FALSE,
                                  static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 10)), QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

// Runs a helper and pumps this thread's messages (the window's) until it
// ends; returns its exit code, or -1.
int RunToEnd(std::wstring command)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    CloseHandle(process.hThread);
    DWORD code = static_cast<DWORD>(-1);
    if (PumpUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }, process.hProcess,
                  120000))
        GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

struct Latency {
    double median;
    double p99;
    bool complete;
    int arrived;
    int exitCode;
    int resent;
};

// 200 moves with 20 notches (or none) between them; the latency of each move from
// SendInput in the sender to the window procedure here, in milliseconds.
Latency MeasureBurst(int notches = kNotches)
{
    ZeroMemory(g_probe, sizeof(*g_probe));
    g_probe->current = -1;
    SetCursorPos(300, 250);
    const int code = RunToEnd(L"send_burst.exe " + std::to_wstring(kMoves) + L" " + std::to_wstring(notches));
    std::vector<double> samples;
    for (int i = 0; i < kMoves; ++i)
        if (g_probe->seenAt[i] != 0)
            samples.push_back((g_probe->seenAt[i] - g_probe->sentAt[i]) / g_ticksPerMs);
    const int arrived = static_cast<int>(samples.size());
    if (samples.empty())
        return {0.0, 0.0, false, 0, code, g_probe->resent};
    std::sort(samples.begin(), samples.end());
    const size_t p99 = std::min(samples.size() - 1, samples.size() * 99 / 100);
    return {samples[samples.size() / 2], samples[p99], code == 0 && arrived == kMoves, arrived, code,
            g_probe->resent};
}

// Plain notches from send_wheel.exe, no key held; waits until the window has
// them all, so the hook has decided on each.
void SendNotches(int count, int delta = 120)
{
    const int seen = g_wheels;
    ASSERT_EQ(RunToEnd(L"send_wheel.exe " + std::to_wstring(delta) + L" - v " + std::to_wstring(count)), 0);
    ASSERT_TRUE(PumpUntil([&] { return g_wheels >= seen + count; })) << "the notches never reached the window";
}

bool WaitForWrites(int done)
{
    return PumpUntil([&] { return g_endpoint.writesDone.load() >= done; });
}

class HookLatency : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        g_ticksPerMs = frequency.QuadPart / 1000.0;
        g_core.Init(GetModuleHandleW(nullptr), L"", SW_SHOWNORMAL, testapp::kFullName, testapp::kName,
                    testapp::kInternalName, L"2.0", 2001);
        // No hotkey demanded: every plain notch qualifies.
        testapp::ClearOptionStore();
        g_core.SetOptionBOOL(L"HotkeyControl", 0);
        g_core.SetOptionBOOL(L"HotkeyAlt", 0);
        g_core.SetOptionBOOL(L"HotkeyShift", 0);
        g_endpoint.master = 0.5f;
        g_enumerator.defaultDevice = &g_device;
        SetDeviceEnumeratorFactory(FakeFactory);

        s_section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(latency::Probe),
                                       latency::kSection);
        g_probe = static_cast<latency::Probe*>(MapViewOfFile(s_section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        g_seen = CreateEventW(nullptr, FALSE, FALSE, latency::kSeenEvent);

        WNDCLASSW wc = {};
        wc.lpfnWndProc = TargetProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SonaroLatencyTarget";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassW(&wc);
        s_window = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"latency target", WS_POPUP | WS_VISIBLE, 100,
                                   100, 400, 300, nullptr, nullptr, wc.hInstance, nullptr);
        SetForegroundWindow(s_window);
        PumpUntil([] { return false; }, nullptr, 200); // let the window settle on screen

        CloseHandle(CreateThread(nullptr, 0, HookThreadProc, nullptr, 0, nullptr));
        PumpUntil([] { return InstalledMouseHook() != nullptr && VolumeThreadId() != 0; });
    }
    static void TearDownTestSuite()
    {
        DestroyWindow(s_window);
        UnmapViewOfFile(g_probe);
        CloseHandle(s_section);
        CloseHandle(g_seen);
    }

    void SetUp() override
    {
        ASSERT_NE(InstalledMouseHook(), nullptr) << "hook thread not running";
        SetCursorPos(300, 250); // over the window
    }

    static HWND HookWindow() { return FindWindowW(L"Static", L"SonaroNullWindow"); }

    // The same moves with no hook in the system, just before the measured
    // ones, so that both see the same machine load. Without notches, so the
    // watchdog has nothing to miss; the hook is put back as after a display
    // change.
    static Latency MeasureWithoutHook()
    {
        UnhookWindowsHookEx(InstalledMouseHook());
        const Latency bare = MeasureBurst(0);
        SendMessageW(HookWindow(), WM_DISPLAYCHANGE, 32, 0);
        return bare;
    }

    // One run without the hook and one with it during a burst of notches;
    // checks the steps and says whether the latencies kept within 5 ms.
    static bool MeasureAttempt(DWORD writeDelayMs, DWORD lookUpDelayMs, bool changeDeviceAtNotch, const char* what)
    {
        const Latency bare = MeasureWithoutHook();
        EXPECT_TRUE(bare.complete) << "the moves did not arrive even without a hook: " << bare.arrived << " of "
                                   << kMoves << ", sender's exit code " << bare.exitCode;
        const HHOOK hook = InstalledMouseHook();
        EXPECT_NE(hook, nullptr);
        // From the middle, so that no step of the pattern meets an end of the range.
        g_endpoint.master = 0.5f;
        const int writesBefore = g_endpoint.writesDone.load();
        const size_t historyBefore = g_endpoint.masterHistory.size();
        const float levelBefore = g_endpoint.master;
        g_endpoint.writeDelayMs = writeDelayMs;
        g_enumerator.lookUpDelayMs = lookUpDelayMs;
        g_changeDeviceAtNotch = changeDeviceAtNotch;

        const Latency hooked = MeasureBurst();
        const bool allSteps = WaitForWrites(writesBefore + kNotches);
        g_changeDeviceAtNotch = false;
        g_endpoint.writeDelayMs = 0;
        g_enumerator.lookUpDelayMs = 0;
        EXPECT_TRUE(allSteps) << "not every step reached the endpoint: "
                              << (g_endpoint.writesDone.load() - writesBefore) << " of " << kNotches << " done";
        std::printf("[ latency  ] %s: median %.3f ms, p99 %.3f ms (%d sent again); no hook: median %.3f ms, "
                    "p99 %.3f ms (%d sent again)\n",
                    what, hooked.median, hooked.p99, hooked.resent, bare.median, bare.p99, bare.resent);
        EXPECT_TRUE(hooked.complete) << "moves were lost or timed out: " << hooked.arrived << " of " << kMoves
                                     << " arrived, sender's exit code " << hooked.exitCode;

        // Exactly one step per notch, in the order of the notches.
        EXPECT_EQ(g_endpoint.masterHistory.size(), historyBefore + kNotches);
        float previous = levelBefore;
        for (size_t i = 0; allSteps && i < kNotches && historyBefore + i < g_endpoint.masterHistory.size(); ++i) {
            const float level = g_endpoint.masterHistory[historyBefore + i];
            EXPECT_EQ(level > previous, latency::NotchDelta(static_cast<int>(i)) > 0) << "step " << i << " out of order";
            previous = level;
        }
        EXPECT_EQ(InstalledMouseHook(), hook) << "the hook was put back: it had been lost";
        return bare.complete && hooked.complete && hooked.median <= bare.median + 5.0 &&
               hooked.p99 <= bare.p99 + 5.0;
    }

    static HWND s_window;
    static HANDLE s_section;
};

HWND HookLatency::s_window = nullptr;
HANDLE HookLatency::s_section = nullptr;

TEST_F(HookLatency, SlowAudioNeverHoldsTheMouse)
{
    struct Case {
        const char* what;
        DWORD writeDelayMs;
        DWORD lookUpDelayMs;
        bool changeDeviceAtNotch;
    };
    const Case cases[] = {
        {"every write blocks 500 ms", 500, 0, false},
        {"every look-up blocks 500 ms", 0, 500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Other programs' load moves the figures by tens of milliseconds on
        // a busy machine; a hook that waits for audio delays every move sent
        // during a step, one move in ten, by hundreds. So the pair of runs is
        // repeated up to three times, and one within bounds settles it.
        bool within = false;
        for (int attempt = 0; attempt < 3 && !within && !HasFatalFailure(); ++attempt)
            within = MeasureAttempt(c.writeDelayMs, c.lookUpDelayMs, c.changeDeviceAtNotch, c.what);
        EXPECT_TRUE(within) << "the moves were slower with the hook than without, three times over";
    }
}

// A negative code is handed on untouched, even for a qualifying notch. This
// thread calls the hook procedure itself, standing in for the hook thread
// while no other input arrives.
TEST_F(HookLatency, NegativeCodeMakesNoStep)
{
    MSLLHOOKSTRUCT down = {};
    down.mouseData = static_cast<DWORD>(static_cast<WORD>(-120)) << 16;
    MSLLHOOKSTRUCT up = {};
    up.mouseData = static_cast<DWORD>(120) << 16;
    g_endpoint.master = 0.5f;
    const int writesBefore = g_endpoint.writesDone.load();
    SN_MouseHookProc(-1, WM_MOUSEWHEEL, reinterpret_cast<LPARAM>(&down));
    SN_MouseHookProc(HC_ACTION, WM_MOUSEWHEEL, reinterpret_cast<LPARAM>(&up));
    ASSERT_TRUE(WaitForWrites(writesBefore + 1));
    // Had the first been taken, it would have come first, and down.
    EXPECT_GT(g_endpoint.masterHistory.back(), 0.5f);
    EXPECT_EQ(g_endpoint.masterHistory.size(), static_cast<size_t>(writesBefore + 1));
}

// An endpoint that hangs: the ring fills, the hook drops the steps beyond it
// and answers at once all the same; what the ring holds is made once the
// endpoint answers again.
TEST_F(HookLatency, FullRingDropsStepsWithoutHoldingTheHook)
{
    constexpr int kRing = 1024;
    constexpr int kBeyond = 76;
    const HHOOK hook = InstalledMouseHook();
    HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_endpoint.writeGate = gate;
    const int begun = g_endpoint.writesBegun.load();
    const int done = g_endpoint.writesDone.load();
    const unsigned long dropped = DroppedWheelSteps();

    // One step taken and hanging in its write, then more than the ring holds.
    SendNotches(1);
    ASSERT_TRUE(PumpUntil([&] { return g_endpoint.writesBegun.load() == begun + 1; }));
    SendNotches(kRing + kBeyond);
    EXPECT_EQ(DroppedWheelSteps() - dropped, static_cast<unsigned long>(kBeyond));
    EXPECT_EQ(g_endpoint.writesDone.load(), done) << "the gate did not hold";

    SetEvent(gate);
    ASSERT_TRUE(WaitForWrites(done + 1 + kRing));
    // One more notch, and then no step beyond it: nothing dropped came back.
    SendNotches(1, -120);
    ASSERT_TRUE(WaitForWrites(done + 2 + kRing));
    EXPECT_EQ(g_endpoint.writesBegun.load(), begun + 2 + kRing);
    EXPECT_EQ(InstalledMouseHook(), hook) << "the hook was put back: it had been lost";
    g_endpoint.writeGate = nullptr;
    CloseHandle(gate);
}

// After its steps the volume thread tells the listener (the main window,
// whose monitor then looks at once instead of at its next tick).
TEST_F(HookLatency, StepsAreReportedToTheListener)
{
    SetStepListener(s_window, kSteppedMessage);
    const int done = g_endpoint.writesDone.load();
    const int before = g_steppedMessages;
    SendNotches(3);
    ASSERT_TRUE(WaitForWrites(done + 3));
    EXPECT_TRUE(PumpUntil([&] { return g_steppedMessages > before; })) << "no word of the steps";
    // At most one word per step, at least one per run of steps.
    EXPECT_LE(g_steppedMessages - before, 3);
    SetStepListener(nullptr, 0);
}

// Runs last: stopping ends the hook, and a step still in the ring is never
// made; the one already under way finishes.
TEST_F(HookLatency, ZNoQueuedStepAfterStop)
{
    HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_endpoint.writeGate = gate;
    const int begun = g_endpoint.writesBegun.load();
    const int done = g_endpoint.writesDone.load();

    SendNotches(1);
    ASSERT_TRUE(PumpUntil([&] { return g_endpoint.writesBegun.load() == begun + 1; }));
    SendNotches(5);
    StopWheelHook();
    SetEvent(gate);
    ASSERT_TRUE(PumpUntil([] { return VolumeThreadParked(); })) << "the volume thread did not stop";
    EXPECT_EQ(g_endpoint.writesDone.load(), done + 1);
    EXPECT_EQ(g_endpoint.writesBegun.load(), begun + 1);
    g_endpoint.writeGate = nullptr;
    CloseHandle(gate);
}

} // namespace
