// The volume-change monitor's rule, the one both editions apply at each of
// their ticks (a timer on Windows, the sound server's events on Linux).
#pragma once

#include "core/volume/volume_control.h"

// Compares the level now with lastSeen, exactly: one unit of the left
// channel's word is a change, the right channel alone never is. On a change
// lastSeen becomes a new reading (not the compared one, so a change during
// the tick is either in the announcement or found by the next tick) and the
// answer is true: announce it.
// The mute switch is part of what is compared: muting or unmuting is a
// change, at any level.
bool TakeVolumeChange(VolumeState& lastSeen);
// The same rule for a device without a mute switch (Windows): it is never muted.
bool TakeVolumeChange(float& lastSeen);
