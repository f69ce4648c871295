// A message hook the bench sets on each thread of another program: counts
// the timer ticks those threads take from their queues, in a shared section.
#include <windows.h>

#include "bench/bench_shared.h"

namespace {

bench::TickCounter* g_counter = nullptr;

// Opened at the first tick, not in DllMain, which must not open sections.
bench::TickCounter* Counter()
{
    if (!g_counter) {
        HANDLE section = OpenFileMappingW(FILE_MAP_WRITE, FALSE, bench::kTickCounterName);
        // The section stays open with the program: the view lives as long.
        if (section)
            g_counter = static_cast<bench::TickCounter*>(
                MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, sizeof(bench::TickCounter)));
    }
    return g_counter;
}

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK BenchCountTicks(int code, WPARAM removal, LPARAM lParam)
{
    if (code == HC_ACTION && removal == PM_REMOVE && reinterpret_cast<const MSG*>(lParam)->message == WM_TIMER)
        if (bench::TickCounter* counter = Counter())
            InterlockedIncrement(&counter->ticks);
    return CallNextHookEx(nullptr, code, removal, lParam);
}
