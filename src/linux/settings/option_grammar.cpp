/*
 * The INI grammar shared by reading and editing the option file. Lines are split at '\n' and
 * trimmed of blanks and tabs, plus '\r' at the end; blank lines and lines starting with ';' or '#'
 * are comments. "[name]" heads a section and "key=value" is a key. ParseEntries collects, in file
 * order and with duplicates kept, the keys of every section named like kSection, with case folded
 * for ASCII only. Wide names become UTF-8, and values parse as unsigned 32-bit decimals or as
 * signed flags.
 */
#include "linux/settings/option_grammar.h"

namespace ini {

namespace {

char FoldCase(char c)
{
    // Only ASCII letters fold; other bytes, UTF-8 ones included, must match exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    // '\r' is trimmed only at the end, which drops the ending of a CRLF line.
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return text.substr(begin, end - begin);
}

std::string NarrowName(const wchar_t* name)
{
    std::string out;
    // Each wide character becomes one to four UTF-8 bytes by its value: 'ä' (0xE4) falls in the
    // two-byte range and gives 0xC3 0xA4.
    for (; *name; ++name) {
        const uint32_t c = static_cast<uint32_t>(*name);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool IsStorableName(const std::string& name)
{
    // Refused: an empty name, a character the parser reads as structure or as a comment, and
    // blanks at either end that Trim would drop on reading.
    return !name.empty() && name.find_first_of("=[]\n\r;#") == std::string::npos && Trim(name) == name;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // A final newline adds no empty line, and an empty text gives no lines: "a\nb\n" gives two
    // lines.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool IsComment(const std::string& trimmed)
{
    return trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#';
}

bool ParseSection(const std::string& trimmed, std::string* name)
{
    // "[]" passes and gives an empty name.
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']')
        return false;
    *name = Trim(trimmed.substr(1, trimmed.size() - 2));
    return true;
}

bool ParseKey(const std::string& trimmed, std::string* key, std::string* value)
{
    // The split is at the first '=', so a value may hold '=': "a=b=c" gives key "a" and value
    // "b=c".
    const size_t equals = trimmed.find('=');
    if (equals == std::string::npos)
        return false;
    *key = Trim(trimmed.substr(0, equals));
    *value = Trim(trimmed.substr(equals + 1));
    // A line such as "=x" is not a key.
    return !key->empty();
}

Entries ParseEntries(const std::string& text)
{
    Entries entries;
    bool inSection = false;
    for (const std::string& line : SplitLines(text)) {
        const std::string trimmed = Trim(line);
        std::string section, key, value;
        if (IsComment(trimmed))
            continue;
        if (ParseSection(trimmed, &section))
            inSection = SameName(section, kSection);
        else if (inSection && ParseKey(trimmed, &key, &value))
            entries.emplace_back(key, value);
    }
    return entries;
}

} // namespace ini

bool ParseFlagValue(const std::string& text, int* value)
{
    const bool negative = !text.empty() && text[0] == '-';
    // A lone "-" leaves no digits, which ParseNumberValue refuses.
    const std::string digits = negative ? text.substr(1) : text;
    uint32_t magnitude = 0;
    if (!ParseNumberValue(digits, &magnitude))
        return false;
    if (negative) {
        // The magnitude 2147483648 is allowed, because negated in 64 bits it gives the int
        // minimum; "-0" gives 0.
        if (magnitude > 2147483648u)
            return false;
        *value = static_cast<int>(-static_cast<int64_t>(magnitude));
    } else {
        *value = static_cast<int>(magnitude); // 4294967295 is the DWORD the Windows store held for -1
    }
    return true;
}

bool ParseNumberValue(const std::string& text, uint32_t* value)
{
    size_t first = 0;
    // Leading zeros are skipped except the last digit, so "000" keeps "0" and "0000000042" counts
    // as two digits.
    while (first + 1 < text.size() && text[first] == '0')
        ++first; // leading zeros do not count against the length
    // More than ten significant digits cannot fit in 32 bits; ten digits can still be too many,
    // which the 64-bit check below catches.
    if (text.empty() || text.size() - first > 10)
        return false;
    uint64_t number = 0;
    for (char c : text.substr(first)) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    // For example "4294967296" has ten digits but exceeds the 32-bit range, so it is refused.
    if (number > 0xFFFFFFFFull)
        return false;
    *value = static_cast<uint32_t>(number);
    return true;
}
