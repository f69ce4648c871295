// The volume level drawn as a text bar of "|" and "-" cells.
#pragma once

// Writes cells characters and a terminator at buffer[cells]; buffer must hold
// cells + 1 characters. Nothing behind buffer[cells] is touched.
void FormatVolumeBar(float level, int cells, wchar_t* buffer);
