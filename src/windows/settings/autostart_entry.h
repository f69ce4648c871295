// The autostart entry in the user's Run key.
#pragma once

#include <windows.h>

BOOL IsAutostartEnabled(const wchar_t* valueName);
// TRUE when the entry was written, deleted, or already absent.
BOOL SetAutostart(BOOL enable, const wchar_t* valueName);
