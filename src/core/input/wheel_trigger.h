// The wheel trigger's rule for one wheel event, as every wheel source applies it.
#pragma once

#include <cstdint>

#include "core/input/wheel_step.h"

// Which way one wheel event with this 16-bit delta steps the volume: none
// unless "TriggerMouseWheel" is on and the exact combination (Ctrl+Alt by
// default) is held at this moment. Options and keys are read afresh.
WheelStep DecideWheelStep(uint16_t delta);
