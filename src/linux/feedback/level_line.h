// The level in words as the popup, the notification and the tray menu show
// it: a text's format filled with the level, and "Muted" beside it while the
// sink is muted.
#pragma once

#include <QString>

#include "core/volume/volume_control.h"
#include "linux/settings/language_choice.h"

// formatId: the text whose printf format takes the level (text::kVolumeLabel,
// text::kMenuLevel); capacity bounds the formatted level as FormatLevelText does.
QString FormatLevelLine(int formatId, const VolumeState& state, int capacity = kFormattedChars);

