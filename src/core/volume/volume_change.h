// The volume-change monitor's rule, the one both editions apply at each of
// their ticks (a timer on Windows, the sound server's events on Linux).
#pragma once

// Compares the level now with lastSeen, exactly: one unit of the left
// channel's word is a change, the right channel alone never is. On a change
// lastSeen becomes a new reading (not the compared one, so a change during
// the tick is either in the announcement or found by the next tick) and the
// answer is true: announce it.
bool TakeVolumeChange(float& lastSeen);
