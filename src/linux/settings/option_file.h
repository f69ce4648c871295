// The options as an INI file, $XDG_CONFIG_HOME/Orvane/Sonaro.ini: keys in the
// [General] section, names compared without regard to letter case, decimal
// values. Reads come from two threads while the main thread writes.
#pragma once

#include <cstdint>
#include <string>

// Where this user's option file lives, from the environment at this moment.
std::string OptionFilePath();
// The folder that holds it, $XDG_CONFIG_HOME/Orvane.
std::string OptionFolderPath();

// The text stored under `name`, spaces trimmed; false when the file, the
// section or the key is missing or the file cannot be read.
bool ReadOptionText(const wchar_t* name, std::string* value);

// Stores `value` under `name`, replacing the file as a whole (a crash leaves
// the old file or the new one, never half of one). Other sections, keys and
// comments stay as they were.
bool WriteOptionText(const wchar_t* name, const std::string& value);

// A number written under its name, beside the core's flag writer: the Linux
// edition keeps the language choice and the first-run marker with the options.
// Nonzero on success.
int WriteOptionDWORD(const wchar_t* name, uint32_t value);

// A flag is any 32-bit number, signed or not, as the Windows store kept its
// flags in a DWORD: nonzero is on. False for anything else.
bool ParseFlagValue(const std::string& text, int* value);
// An unsigned 32-bit number, 0..4294967295. False for anything else.
bool ParseNumberValue(const std::string& text, uint32_t* value);
