// The arrow keys' questions (see PollArrowKeysWith) answered on Linux.
#pragma once

#include "core/input/arrow_keys.h"

// While a wheel source follows the key events, a press counts with the
// modifiers down at that press, and a key still down with the modifiers
// down now; without one, the keymap at the tick is all there is.
const ArrowKeyQuestions& ArrowKeyQuestionsOfThisDesktop();
