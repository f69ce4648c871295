// The hook thread's timers and their periods, in one place.
#pragma once

#include <windows.h>

namespace hooktiming {

// Timer ids on the hook thread's window.
inline constexpr UINT_PTR kTimerInstallRetry = 1;
inline constexpr UINT_PTR kTimerWatchdog = 2;
inline constexpr UINT_PTR kTimerKeepAlive = 3;

// A failed SetWindowsHookExW is tried again this often until it succeeds.
inline constexpr UINT kInstallRetryMs = 1000;
// How long after a raw wheel event the hook must have seen a wheel event too.
// Raw input comes after the hooks, so this only covers a loaded machine.
inline constexpr UINT kWatchdogDelayMs = 500;
// Under Wine only: a thread that has fetched no message for 5 s counts as
// hung, even while it waits for one, and the next event skips its hook.
inline constexpr UINT kKeepAliveMs = 4000;

} // namespace hooktiming
