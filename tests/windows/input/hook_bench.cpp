// Benchmark of the wheel hook under Wine (run by `make bench`): what
// SN_MouseHookProc costs for a mouse move against a bare CallNextHookEx, for
// a wheel event without the combination, and for a wheel event that steps
// the simulated output device. The hook thread runs as in the program and
// keeps the hook's copy of the options current.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "support/simulated_device.h"
#include "windows/input/hook_thread.h"
#include "windows/outside/components.h"
#include "windows/outside/store_key.h"
#include "windows/volume/system_mixer.h"

namespace {

constexpr wchar_t kBenchName[] = L"SonaroBench";
constexpr int kMoveBatches = 2000;
constexpr int kCallsPerBatch = 200;
constexpr int kWheelCalls = 4000;

double g_ticksPerMicrosecond = 0.0;
long g_writesAtStart = 0;

LONGLONG Now()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

struct Figures {
    double median;
    double p99;
};

Figures Summarise(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t p99 = std::min(samples.size() - 1, samples.size() * 99 / 100);
    return {samples[samples.size() / 2], samples[p99]};
}

// Waits (up to 10 s) until the volume thread has made the given number of
// writes since the last reset.
void WaitForWrites(const SimulatedDevice& device, long writes)
{
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (device.WriteCount() - g_writesAtStart < writes && GetTickCount64() < deadline)
        SwitchToThread();
}

LPARAM Event(MSLLHOOKSTRUCT& event, short delta)
{
    event = {};
    event.pt = {300, 250};
    event.mouseData = static_cast<DWORD>(static_cast<WORD>(delta)) << 16;
    return reinterpret_cast<LPARAM>(&event);
}

// A move costs far less than the counter's resolution (100 ns under Wine), so
// moves are timed in batches, bare and hooked batches interleaved so that both
// see the same machine load.
void MeasureMoves(Figures& bare, Figures& hooked)
{
    MSLLHOOKSTRUCT move;
    const LPARAM lParam = Event(move, 0);
    std::vector<double> bareSamples, hookedSamples;
    for (int batch = 0; batch < kMoveBatches; ++batch) {
        LONGLONG start = Now();
        for (int i = 0; i < kCallsPerBatch; ++i)
            CallNextHookEx(nullptr, HC_ACTION, WM_MOUSEMOVE, lParam);
        bareSamples.push_back((Now() - start) / g_ticksPerMicrosecond / kCallsPerBatch);
        start = Now();
        for (int i = 0; i < kCallsPerBatch; ++i)
            SN_MouseHookProc(HC_ACTION, WM_MOUSEMOVE, lParam);
        hookedSamples.push_back((Now() - start) / g_ticksPerMicrosecond / kCallsPerBatch);
    }
    bare = Summarise(bareSamples);
    hooked = Summarise(hookedSamples);
}

// Wheel events cost microseconds: each call is timed by itself. Turns
// alternate so that stepping never sticks at an end of the range.
// This thread stands in for the hook thread (no real input arrives on this
// screen, so the hook procedure has one caller). The volume thread makes the
// steps; each one is waited for outside the timing, so that the volume
// thread's work never overlaps the next call.
Figures MeasureWheel(const SimulatedDevice& device, bool steps)
{
    MSLLHOOKSTRUCT up, down;
    const LPARAM lUp = Event(up, 120);
    const LPARAM lDown = Event(down, -120);
    std::vector<double> samples;
    for (int i = 0; i < kWheelCalls; ++i) {
        const LONGLONG start = Now();
        SN_MouseHookProc(HC_ACTION, WM_MOUSEWHEEL, (i & 1) ? lDown : lUp);
        samples.push_back((Now() - start) / g_ticksPerMicrosecond);
        if (steps)
            WaitForWrites(device, i + 1);
    }
    return Summarise(samples);
}

// Calls the hook with a qualifying notch every 10 ms until it steps: by then
// the hook thread has taken in the changed options. Every step queued is
// waited for, so the device's write count starts from a settled state.
bool WaitUntilStepping(SimulatedDevice& device)
{
    MSLLHOOKSTRUCT up;
    const LPARAM lUp = Event(up, 120);
    for (int i = 0; i < 1000; ++i) {
        const long before = device.WriteCount();
        SN_MouseHookProc(HC_ACTION, WM_MOUSEWHEEL, lUp);
        for (int wait = 0; wait < 10 && device.WriteCount() == before; ++wait)
            Sleep(1);
        if (device.WriteCount() != before)
            return true;
    }
    return false;
}

void ClearStore()
{
    wchar_t key[160];
    BuildStoreKeyPath(key, 160, kBenchName);
    RegDeleteTreeW(HKEY_CURRENT_USER, key);
}

} // namespace

int main()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    g_ticksPerMicrosecond = frequency.QuadPart / 1e6;

    g_core.Init(GetModuleHandleW(nullptr), L"", SW_SHOWNORMAL, kBenchName, kBenchName, kBenchName, L"2.0", 2001);
    ClearStore();
    SimulatedDevice device;
    if (!device.IsOpen()) {
        std::fprintf(stderr, "hook_bench: the simulated output device cannot be opened\n");
        return 1;
    }
    device.Reset(32767 | (32767u << 16));
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    PrepareSystemMixer();
    CloseHandle(CreateThread(nullptr, 0, HookThreadProc, nullptr, 0, nullptr));
    for (int i = 0; i < 1000 && !InstalledMouseHook(); ++i)
        Sleep(10);

    Figures bare, move;
    MeasureMoves(bare, move);

    // Empty store: Ctrl and Alt are demanded, and none is held here.
    const Figures unqualified = MeasureWheel(device, false);

    // All three hotkey options off: holding nothing is the combination, so
    // every event steps without a key being held.
    g_core.SetOptionBOOL(L"HotkeyControl", 0);
    g_core.SetOptionBOOL(L"HotkeyAlt", 0);
    g_core.SetOptionBOOL(L"HotkeyShift", 0);
    if (!WaitUntilStepping(device)) {
        std::fprintf(stderr, "hook_bench: the hook thread never took the changed options in\n");
        return 1;
    }
    const long writesBefore = device.WriteCount();
    g_writesAtStart = writesBefore;
    const Figures stepping = MeasureWheel(device, true);
    const long steps = device.WriteCount() - writesBefore;
    ClearStore();
    const double ratio = stepping.median / unqualified.median;

    std::printf("SN_MouseHookProc under Wine (microseconds per call)\n");
    std::printf("%-36s %10s %10s %8s\n", "case", "median", "p99", "ratio");
    std::printf("%-36s %10.4f %10.4f %8s\n", "bare CallNextHookEx, mouse move", bare.median, bare.p99, "1.000");
    std::printf("%-36s %10.4f %10.4f %8.3f\n", "hook, mouse move", move.median, move.p99, move.median / bare.median);
    std::printf("%-36s %10.2f %10.2f %8s\n", "hook, wheel without combination", unqualified.median, unqualified.p99, "-");
    std::printf("%-36s %10.2f %10.2f %8s\n", "hook, wheel that steps", stepping.median, stepping.p99, "-");
    std::printf("moves timed in %d batches of %d calls; wheel events one by one, %d each; %ld of %d steps reached the device\n",
                kMoveBatches, kCallsPerBatch, kWheelCalls, steps, kWheelCalls);
    std::printf("qualifying-to-plain wheel ratio (medians): %.3f\n", ratio);
    std::printf("targets: move ratio <= 1.05 (%s), stepping p99 < 1000 us (%s), qualifying-to-plain <= 1.5 (%s)\n",
                move.median / bare.median <= 1.05 ? "met" : "missed", stepping.p99 < 1000.0 ? "met" : "missed",
                ratio <= 1.5 ? "met" : "missed");
    return steps == kWheelCalls ? 0 : 1;
}
