#include "core/volume/volume_change.h"

#include "core/volume/volume_control.h"

bool TakeVolumeChange(float& lastSeen)
{
    if (GetVolumePercent() == lastSeen)
        return false;
    lastSeen = GetVolumePercent();
    return true;
}
