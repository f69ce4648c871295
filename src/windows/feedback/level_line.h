// The level as the popup and the notification say it: the language's format
// with the level, and the word for muted after it while the output is muted.
#pragma once

#include <windows.h>

#include <cstddef>

#include "core/volume/volume_control.h"

void FormatLevelLine(UINT formatId, const VolumeState& state, wchar_t* buffer, size_t capacity);
