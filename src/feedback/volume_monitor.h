// The volume-change monitor: announces every change of the level.
#pragma once

// One tick of the main window's monitor timer.
void CheckVolumeChange();
