// Options as REG_DWORD values in the application's key under HKEY_CURRENT_USER.
#pragma once

#include <windows.h>

namespace krn {

// True with *value set when `name` is a REG_DWORD of exactly four bytes.
bool ReadStoreDword(const wchar_t* keyPath, const wchar_t* name, DWORD* value);

// Stores `value` as REG_DWORD at once, creating the key when it is missing.
bool WriteStoreDword(const wchar_t* keyPath, const wchar_t* name, DWORD value);

} // namespace krn
