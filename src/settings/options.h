// Reading and writing options by name. Pure logic calls these; the Windows
// build forwards them to the core library's store, native tests to a fake.
#pragma once

#include <cstdint>

int ReadOptionBOOL(const wchar_t* name, int defaultValue);
uint32_t ReadOptionDWORD(const wchar_t* name, uint32_t defaultValue);
int WriteOptionBOOL(const wchar_t* name, int value);
