/*
 * Detects and records a volume change between ticks. The float form wraps the state form with mute
 * fixed off.
 */
#include "core/volume/volume_change.h"

#include "core/volume/volume_control.h"

bool TakeVolumeChange(VolumeState& lastSeen)
{
    if (GetVolumeState() == lastSeen)
        return false;
    lastSeen = GetVolumeState();
    return true;
}

bool TakeVolumeChange(float& lastSeen)
{
    VolumeState seen{lastSeen, false};
    const bool changed = TakeVolumeChange(seen);
    lastSeen = seen.level;
    return changed;
}
