// The key-state seam until the X11 and evdev readers arrive: no key is ever
// down, so the arrow keys never step.
#include "core/input/key_state.h"

#include <ctime>

bool IsKeyDownNow(int)
{
    return false;
}

bool IsKeyDownOrPressed(int)
{
    return false;
}

uint32_t TickCountMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}
