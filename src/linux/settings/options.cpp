// The option seam of the engine over the INI file.
#include "core/settings/options.h"

#include "linux/settings/option_file.h"

#include <string>

// The default stands in both when the option is missing and when its text does not parse as a
// flag, so a malformed entry reads like an absent one.
int ReadOptionBOOL(const wchar_t* name, int defaultValue)
{
    std::string text;
    int value = 0;
    return ReadOptionText(name, &text) && ParseFlagValue(text, &value) ? value : defaultValue;
}

uint32_t ReadOptionDWORD(const wchar_t* name, uint32_t defaultValue)
{
    std::string text;
    uint32_t value = 0;
    return ReadOptionText(name, &text) && ParseNumberValue(text, &value) ? value : defaultValue;
}

// The value is stored as its decimal text; the result is 1 when that text was written, else 0.
int WriteOptionBOOL(const wchar_t* name, int value)
{
    return WriteOptionText(name, std::to_string(value)) ? 1 : 0;
}

int WriteOptionDWORD(const wchar_t* name, uint32_t value)
{
    return WriteOptionText(name, std::to_string(value)) ? 1 : 0;
}
