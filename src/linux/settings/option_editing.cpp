/*
 * Sets one key by rewriting the text line by line: section headers and keys are recognised with
 * the shared INI grammar, and every other line is copied unchanged. The first occurrence of the
 * key in any [General] section is replaced in place, and later occurrences are dropped. Without
 * one, the key goes behind the last key of the first [General] section, or a new section is
 * appended. Line endings follow the text's first line.
 */
#include "linux/settings/option_editing.h"

#include "linux/settings/option_grammar.h"

#include <vector>

namespace ini {

namespace {

// A file whose first line ends in CRLF was written that way on purpose
// (shared with a Windows editor, say): every line keeps that ending.
bool UsesCrLf(const std::string& text)
{
    const size_t newline = text.find('\n');
    // The check newline > 0 is needed because an empty first line has no room for a '\r'.
    return newline != std::string::npos && newline > 0 && text[newline - 1] == '\r';
}

std::string JoinLines(const std::vector<std::string>& lines, bool crlf)
{
    std::string result;
    for (const std::string& line : lines) {
        result += line;
        // SplitLines cuts at '\n' only, so lines keep any '\r' they had, and one is added only
        // where it is missing.
        if (crlf && (line.empty() || line.back() != '\r'))
            result += '\r';
        result += '\n';
    }
    return result;
}

} // namespace

std::string ReplaceKey(const std::string& text, const std::string& name, const std::string& value)
{
    const std::string newLine = name + "=" + value;
    std::vector<std::string> out;
    bool inSection = false;
    bool written = false;
    int sectionsSeen = 0;
    size_t insertAt = std::string::npos; // behind the first [General]'s last key or header
    for (const std::string& line : SplitLines(text)) {
        const std::string trimmed = Trim(line);
        std::string section, key, current;
        if (!IsComment(trimmed) && ParseSection(trimmed, &section)) {
            // Section names compare without case, so [general] counts too.
            inSection = SameName(section, kSection);
            if (inSection)
                ++sectionsSeen;
            out.push_back(line);
            // insertAt starts just behind the header and then moves behind each key of that first
            // section, so comments and blank lines that follow its last key stay after the new
            // key.
            if (inSection && sectionsSeen == 1)
                insertAt = out.size();
            continue;
        }
        if (inSection && !IsComment(trimmed) && ParseKey(trimmed, &key, &current)) {
            if (SameName(key, name)) {
                // Later lines of the same name are dropped, leaving a single value.
                if (!written)
                    out.push_back(newLine);
                written = true;
            } else {
                out.push_back(line);
            }
            // Keys in later [General] sections never move the insertion point.
            if (sectionsSeen == 1)
                insertAt = out.size();
            continue;
        }
        out.push_back(line);
    }
    if (!written && insertAt != std::string::npos) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
    } else if (!written) {
        // A blank line separates the new section from a last line that is not blank; an empty text
        // gets only the header and the key.
        if (!out.empty() && !Trim(out.back()).empty())
            out.emplace_back();
        out.push_back(std::string("[") + kSection + "]");
        out.push_back(newLine);
    }
    return JoinLines(out, UsesCrLf(text));
}

} // namespace ini
