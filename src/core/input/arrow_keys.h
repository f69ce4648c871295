// The arrow-key trigger, polled by the main window every 100 ms.
#pragma once

#include <cstdint>

// Tick counts of the last accepted Up and Down presses; 0 at start.
extern uint32_t g_lastUpTick;
extern uint32_t g_lastDownTick;

void PollArrowKeys();
