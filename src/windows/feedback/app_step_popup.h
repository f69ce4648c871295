// The popup for a step of the application under the pointer: its name and
// new level, or that the window plays nothing. No balloon: the output did not
// change, and the step is the user's own, made a moment ago.
#pragma once

#include "windows/volume/app_volume.h"

void ShowAppStep(const AppStepResult& result);
