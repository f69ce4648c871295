// The volume-change monitor: announces every change of the level.
#pragma once

// The level the monitor saw last; the main window sets it before the first tick.
extern float g_lastSeenLevel;

// One tick of the main window's monitor timer.
void CheckVolumeChange();
