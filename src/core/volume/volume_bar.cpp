#include "core/volume/volume_bar.h"

void FormatVolumeBar(float level, int cells, wchar_t* buffer)
{
    // Cell j is filled while level * cells / 100 - j stays above zero, so any
    // level above 0 shows at least one "|".
    const double filled = static_cast<double>(level) * cells / 100.0;
    buffer[0] = L'\0';
    for (int j = 0; j < cells; ++j) {
        buffer[j] = (filled - j > 0.0) ? L'|' : L'-';
        buffer[j + 1] = L'\0';
    }
}
