// What the bench's programs share: the empty hook's count of wheel events, and
// the tick counter's count of another program's timer ticks.
#pragma once

#include <windows.h>

namespace bench {

inline constexpr wchar_t kHookCounterName[] = L"Local\\SonaroBenchHookCounter";

struct HookCounter {
    volatile LONG hookInstalled;
    volatile LONG wheelEvents;
};

inline constexpr wchar_t kTickCounterName[] = L"Local\\SonaroBenchTickCounter";
// Exported by tick_counter.dll, a WH_GETMESSAGE procedure.
inline constexpr char kTickCounterProc[] = "BenchCountTicks";

struct TickCounter {
    volatile LONG ticks;
};

} // namespace bench
