// The option file's grammar: INI lines, [General] keys compared without
// regard to letter case, decimal values.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ini {

// The section the options live in.
inline constexpr char kSection[] = "General";

using Entries = std::vector<std::pair<std::string, std::string>>;

bool SameName(const std::string& a, const std::string& b);
// Blanks (and a line's CR) trimmed from both ends.
std::string Trim(const std::string& text);
// An option name as UTF-8: ASCII names stay as they are, anything else can
// never match one by accident.
std::string NarrowName(const wchar_t* name);
// True when `name` could be written as a key without changing the file's
// structure.
bool IsStorableName(const std::string& name);

// The file's lines without their LF; a CR before it stays with the line.
std::vector<std::string> SplitLines(const std::string& text);
bool IsComment(const std::string& trimmed);
// "[Name]" gives true and the name.
bool ParseSection(const std::string& trimmed, std::string* name);
bool ParseKey(const std::string& trimmed, std::string* key, std::string* value);

// The keys of every [General] section in file order.
Entries ParseEntries(const std::string& text);

} // namespace ini

// A flag is any 32-bit number, signed or not, as the Windows store kept its
// flags in a DWORD: nonzero is on. False for anything else.
bool ParseFlagValue(const std::string& text, int* value);
// An unsigned 32-bit number, 0..4294967295. False for anything else.
bool ParseNumberValue(const std::string& text, uint32_t* value);
