/*
 * Answers the core input code's key and clock queries from GetAsyncKeyState and GetTickCount.
 */
#include "core/input/key_state.h"

#include <windows.h>

bool IsKeyDownNow(int virtualKey)
{
    // Only the high bit, set while the key is physically down at this moment.
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

bool IsKeyDownOrPressed(int virtualKey)
{
    // Any set bit counts, so a key pressed and released since the previous query can also answer
    // true.
    return GetAsyncKeyState(virtualKey) != 0;
}

uint32_t TickCountMs()
{
    return GetTickCount();
}
