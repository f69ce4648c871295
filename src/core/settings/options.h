// Reading and writing options by name. Each edition implements them over its
// own store (the core library's on Windows, an INI file on Linux); native
// tests use a fake. Nonzero results mean success.
#pragma once

#include <cstdint>

int ReadOptionBOOL(const wchar_t* name, int defaultValue);
uint32_t ReadOptionDWORD(const wchar_t* name, uint32_t defaultValue);
int WriteOptionBOOL(const wchar_t* name, int value);
