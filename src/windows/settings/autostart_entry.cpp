#include "windows/settings/autostart_entry.h"

#include <shlwapi.h>

#include <string>
#include <vector>

#include "windows/handles/handle_owners.h"
#include "windows/outside/components.h"

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kAutorunSwitch[] = L" /autorun";
// The longest path the system hands out, with its terminator.
constexpr DWORD kLongestModulePath = 32768;

// The executable's full path, however long; empty when the system cannot say.
// GetModuleFileNameW fills the whole buffer when the path does not fit, so a
// result shorter than the buffer is the whole path.
std::wstring ModulePath()
{
    std::wstring path;
    DWORD capacity = MAX_PATH;
    for (;;) {
        path.resize(capacity);
        DWORD length = GetModuleFileNameW(g_hInstance, path.data(), capacity);
        if (length == 0)
            return std::wstring();
        if (length < capacity) {
            path.resize(length);
            return path;
        }
        if (capacity == kLongestModulePath)
            return std::wstring();
        capacity = capacity * 2 < kLongestModulePath ? capacity * 2 : kLongestModulePath;
    }
}

// The path goes in quotation marks: unquoted, a path with blanks lets the
// system try "C:\Program.exe" first.
std::wstring QuotedEntry(const std::wstring& path)
{
    return L"\"" + path + L"\"" + kAutorunSwitch;
}

// The form that earlier versions wrote; an entry of theirs still counts as on.
std::wstring UnquotedEntry(const std::wstring& path)
{
    return path + kAutorunSwitch;
}

bool OpenRunKey(REGSAM access, UniqueKey& key)
{
    // Opened, never created: without a Run key there is nothing to start.
    return RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, access, key.put()) == ERROR_SUCCESS;
}

// The value's text up to its first null (or all of it when it has none);
// false when it is missing or not a string the system would run.
bool ReadRunText(HKEY key, const wchar_t* valueName, std::wstring& text)
{
    std::vector<BYTE> data;
    DWORD type = 0;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size);
    // The value may grow between asking its size and reading it: ask again.
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        data.resize(size);
        status = RegQueryValueExW(key, valueName, nullptr, &type, data.data(), &size);
        if (status == ERROR_SUCCESS)
            break;
    }
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    const wchar_t* chars = reinterpret_cast<const wchar_t*>(data.data());
    size_t count = size / sizeof(wchar_t);
    size_t length = 0;
    while (length < count && chars[length] != L'\0')
        ++length;
    text.assign(chars, length);
    return true;
}

bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    return CompareStringW(0, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

} // namespace

BOOL IsAutostartEnabled(const wchar_t* valueName)
{
    UniqueKey key;
    if (!OpenRunKey(KEY_QUERY_VALUE, key))
        return FALSE;
    std::wstring actual;
    if (!ReadRunText(key.get(), valueName, actual))
        return FALSE;
    std::wstring path = ModulePath();
    if (path.empty())
        return FALSE;
    return EqualIgnoringCase(actual, QuotedEntry(path)) || EqualIgnoringCase(actual, UnquotedEntry(path));
}

BOOL SetAutostart(BOOL enable, const wchar_t* valueName)
{
    if (!enable) {
        DWORD status = SHDeleteValueW(HKEY_CURRENT_USER, kRunKey, valueName);
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    std::wstring path = ModulePath();
    if (path.empty())
        return FALSE;
    std::wstring entry = QuotedEntry(path);
    UniqueKey key;
    if (!OpenRunKey(KEY_SET_VALUE, key))
        return FALSE;
    DWORD bytes = static_cast<DWORD>((entry.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key.get(), valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(entry.c_str()),
                          bytes) == ERROR_SUCCESS;
}
