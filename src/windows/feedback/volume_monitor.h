// The volume-change monitor: announces every change of the level or of the
// mute switch.
#pragma once

#include "core/volume/volume_control.h"

// The level and mute switch the monitor saw last; the main window sets them
// before the first tick.
extern VolumeState g_lastSeenVolume;

// One tick of the main window's monitor timer.
void CheckVolumeChange();
