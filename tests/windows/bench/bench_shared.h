// What the bench's programs share: the empty hook's count of wheel events.
#pragma once

#include <windows.h>

namespace bench {

inline constexpr wchar_t kHookCounterName[] = L"Local\\SonaroBenchHookCounter";

struct HookCounter {
    volatile LONG hookInstalled;
    volatile LONG wheelEvents;
};

} // namespace bench
