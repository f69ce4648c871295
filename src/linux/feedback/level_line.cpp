/*
 * Fills the language's format text with the level and, while muted, appends the muted text after
 * an en dash.
 */
#include "linux/feedback/level_line.h"

#include "core/texts/texts.h"

QString FormatLevelLine(int formatId, const VolumeState& state, int capacity)
{
    const TextLanguage language = CurrentLanguage();
    QString line = FormatLevelText(LookUpText(language, formatId), static_cast<double>(state.level), capacity);
    if (state.muted)
        line += QStringLiteral(" \u2013 ") + QString::fromWCharArray(LookUpText(language, text::kMuted));
    return line;
}
