// Changing one key of the option file's text, keeping everything else.
#pragma once

#include <string>

namespace ini {

// The new text: the first key of that name in a [General] section takes the
// value, later ones of the same name go; without one the key is added at the
// end of the first [General] section, or in a new section at the end. Lines
// end as the file's first line does (CRLF files stay CRLF).
std::string ReplaceKey(const std::string& text, const std::string& name, const std::string& value);

} // namespace ini
