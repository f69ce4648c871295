// The options as an INI file, $XDG_CONFIG_HOME/Orvane/Sonaro.ini: keys in the
// [General] section (option_grammar.h). Reads come from two threads while the
// main thread writes.
#pragma once

#include "linux/settings/option_grammar.h"

#include <cstdint>
#include <string>

// Where this user's option file lives, from the environment at this moment.
std::string OptionFilePath();
// The folder that holds it, $XDG_CONFIG_HOME/Orvane.
std::string OptionFolderPath();

// The text stored under `name`, spaces trimmed; false when the file, the
// section or the key is missing or the file cannot be read. The file is read
// again only after it changed.
bool ReadOptionText(const wchar_t* name, std::string* value);

// Stores `value` under `name`, replacing the file as a whole (a crash leaves
// the old file or the new one). Other sections, keys, comments, line endings
// and the file's mode stay as they were; a link stays a link. False, and the
// user told once, when the file is not Sonaro's to write or writing failed.
bool WriteOptionText(const wchar_t* name, const std::string& value);

// A number written under its name, beside the core's flag writer: the Linux
// edition keeps the language choice and the first-run marker with the options.
// Nonzero on success.
int WriteOptionDWORD(const wchar_t* name, uint32_t value);

// How often the file was read since the start (tests of the cost of a read).
unsigned long OptionFileLoads();
