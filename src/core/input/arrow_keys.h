// The arrow-key trigger, polled by the main window every 100 ms.
#pragma once

#include <cstdint>

#include "core/input/hotkey_combo.h"

// Tick counts of the last accepted Up and Down presses; 0 at start.
extern uint32_t g_lastUpTick;
extern uint32_t g_lastDownTick;

void PollArrowKeys();

// What one tick asks of the keyboard about an arrow key: whether it is down
// or was pressed since the previous question, and whether the arrow keys'
// combination held with it. PollArrowKeys asks about the keys down at the
// tick; an edition that follows the key events in order can answer with the
// modifiers down at each press.
struct ArrowKeyQuestions {
    bool (*downOrPressed)(int virtualKey);
    bool (*comboHeld)(int virtualKey);
};
void PollArrowKeysWith(const ArrowKeyQuestions& questions);

// The combination the arrow keys ask for, read from the options now with
// the arrow keys' own defaults (none of Ctrl, Alt, Shift).
ComboKeys ReadArrowKeyCombo();
