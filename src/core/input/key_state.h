// What the triggers read of the keyboard and the clock. Windows answers from
// the system; native tests fake it.
#pragma once

#include <cstdint>

// Whether the key is physically down at this moment (GetAsyncKeyState, high
// bit): neither trigger's thread sees keyboard messages, so the thread's own
// key state (GetKeyState) could be stale.
bool IsKeyDownNow(int virtualKey);
// Whether the key is down or was pressed since the previous query (any
// nonzero GetAsyncKeyState).
bool IsKeyDownOrPressed(int virtualKey);
// Milliseconds since system start, 32 bits, wrapping (GetTickCount).
uint32_t TickCountMs();
