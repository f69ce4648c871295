/*
 * Writes the language's level format into the caller's buffer, then appends a dash and the muted
 * word while the output is muted.
 */
#include "windows/feedback/level_line.h"

#include <strsafe.h>

#include "windows/outside/components.h"
#include "windows/resources/resource_ids.h"

void FormatLevelLine(UINT formatId, const VolumeState& state, wchar_t* buffer, size_t capacity)
{
    // Truncated, not overrun, when the buffer is too small.
    StringCchPrintfW(buffer, capacity, g_lang.GetLangString(formatId), static_cast<double>(state.level));
    // The same dash as the Linux edition's line.
    if (state.muted)
        StringCchPrintfW(buffer + lstrlenW(buffer), capacity - lstrlenW(buffer), L" \u2013 %s",
                         g_lang.GetLangString(IDS_MUTED));
}
