/*
 * Thin wrappers that read and write named options through g_core; a DWORD option is returned as
 * uint32_t.
 */
#include "core/settings/options.h"

#include "windows/outside/components.h"

int ReadOptionBOOL(const wchar_t* name, int defaultValue)
{
    return g_core.GetOptionBOOL(name, defaultValue);
}

uint32_t ReadOptionDWORD(const wchar_t* name, uint32_t defaultValue)
{
    return static_cast<uint32_t>(g_core.GetOptionDWORD(name, defaultValue));
}

int WriteOptionBOOL(const wchar_t* name, int value)
{
    return g_core.SetOptionBOOL(name, value);
}
