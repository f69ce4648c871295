// The autostart entry against the Run key of the test prefix's registry.
#include "windows/settings/autostart_entry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "windows/outside/components.h"

namespace {

// The Run key under HKEY_CURRENT_USER that holds the test value named kValueName; every helper
// below reads, writes or deletes only that one value.
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"SonaroAutostartTest";

std::wstring ModuleFileName(HMODULE module)
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// Builds the entry text the tests compare against, e.g. C:\T\t.exe becomes "C:\T\t.exe" /autorun
// with exactly one blank before the switch.
std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\" /autorun"; }

void StoreValue(DWORD type, const void* data, size_t bytes)
{
    // ASSERT_EQ inside this void helper ends only the helper, not the calling test, so a failed
    // create skips the write and the close.
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, kValueName, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(bytes)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void StoreText(DWORD type, const std::wstring& text, bool withNull = true)
{
    // The byte count includes the terminator only when withNull holds: for L"ab" it is 6 bytes
    // with it and 4 without.
    StoreValue(type, text.c_str(), (text.size() + (withNull ? 1 : 0)) * sizeof(wchar_t));
}

// The stored value's type and raw bytes; type REG_NONE when it is absent.
struct Stored {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

Stored ReadValue()
{
    Stored stored;
    DWORD size = 0;
    // The first call passes no buffer and only fetches the type and the size; any failure, a
    // missing value included, gives a default Stored with type REG_NONE. RRF_NOEXPAND keeps
    // REG_EXPAND_SZ text as stored.
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_ANY | RRF_NOEXPAND, &stored.type, nullptr,
                     &size) != ERROR_SUCCESS)
        return Stored();
    stored.data.resize(size);
    RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_ANY | RRF_NOEXPAND, nullptr, stored.data.data(),
                 &size);
    // Trims to the size the second call reports, which can be smaller than the first estimate.
    stored.data.resize(size);
    return stored;
}

std::vector<BYTE> Bytes(const std::wstring& text)
{
    const BYTE* begin = reinterpret_cast<const BYTE*>(text.c_str());
    // The terminator is part of the expected bytes, matching what StoreText writes by default and
    // what a REG_SZ value read back holds.
    return std::vector<BYTE>(begin, begin + (text.size() + 1) * sizeof(wchar_t));
}

// The result is ignored, so deleting a value that is not there is harmless.
void DeleteValue() { RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName); }

class AutostartEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The entry functions take their module from g_hInstance and tests repoint it, so it is
        // saved here and restored in TearDown.
        m_savedInstance = g_hInstance;
        g_hInstance = GetModuleHandleW(nullptr);
        // Every test starts without a value left over by an earlier test or run.
        DeleteValue();
    }
    void TearDown() override
    {
        DeleteValue();
        g_hInstance = m_savedInstance;
    }

private:
    HINSTANCE m_savedInstance = nullptr;
};

TEST_F(AutostartEntry, TestReadsWhatIsStored)
{
    const std::wstring path = ModuleFileName(nullptr);
    // Keeps the trailing backslash: for C:\T\t.exe the folder is C:\T\.
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\') + 1);
    std::wstring upper = Quoted(path);
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    const BYTE garbage[] = {0xde, 0xad, 0xbe, 0xef, 0x01};
    // The valid entry, its terminator, then extra characters; StoreText adds a second terminator
    // after them.
    const std::wstring afterNull = Quoted(path) + std::wstring(1, L'\0') + L"junk";

    struct Case {
        const char* what;
        DWORD type; // REG_NONE: no value at all
        std::wstring text;
        bool withNull;
        BOOL expected;
    };
    // Together the cases show which stored texts count as this module's entry: the quoted or
    // unquoted path in any letter case, exactly one blank before /autorun, REG_SZ or
    // REG_EXPAND_SZ, with or without a terminator; another folder or file name, a second blank or
    // no switch does not. The "another folder" text keeps the path from its last backslash on, so
    // C:\T\t.exe becomes C:\Elsewhere\t.exe.
    const Case cases[] = {
        {"no value", REG_NONE, L"", true, FALSE},
        {"quoted text", REG_SZ, Quoted(path), true, TRUE},
        {"older unquoted text", REG_SZ, path + L" /autorun", true, TRUE},
        {"other letter case", REG_SZ, upper, true, TRUE},
        {"second blank before the switch", REG_SZ, L"\"" + path + L"\"  /autorun", true, FALSE},
        {"older text with a second blank", REG_SZ, path + L"  /autorun", true, FALSE},
        {"no switch", REG_SZ, L"\"" + path + L"\"", true, FALSE},
        {"another folder", REG_SZ, Quoted(L"C:\\Elsewhere" + path.substr(folder.size() - 1)), true, FALSE},
        {"another file name", REG_SZ, Quoted(folder + L"Other.exe"), true, FALSE},
        {"REG_EXPAND_SZ", REG_EXPAND_SZ, Quoted(path), true, TRUE},
        {"text without its terminator", REG_SZ, Quoted(path), false, TRUE},
        {"data after the terminator", REG_SZ, afterNull, true, TRUE},
        // The system runs only string values; bytes that spell the text are not an entry.
        {"REG_BINARY holding the text", REG_BINARY, Quoted(path), true, FALSE},
    };
    // Each case starts from a deleted value, and REG_NONE cases store nothing at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteValue();
        if (c.type != REG_NONE)
            StoreText(c.type, c.text, c.withNull);
        EXPECT_EQ(IsAutostartEnabled(kValueName), c.expected);
    }

    SCOPED_TRACE("REG_BINARY garbage");
    DeleteValue();
    // Five bytes that are not text of any kind, an odd length for wide characters.
    StoreValue(REG_BINARY, garbage, sizeof(garbage));
    EXPECT_FALSE(IsAutostartEnabled(kValueName));
}

// A copy of a DLL of ours under another path, loaded so that g_hInstance can
// point at it.
class CopiedModule {
public:
    // folders: created below the temporary folder, outermost first.
    CopiedModule(std::vector<std::wstring> folders, const std::wstring& fileName)
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        std::wstring path = temp;
        for (const std::wstring& folder : folders) {
            // GetTempPathW's result ends in a backslash, so only later folders need one added.
            if (path.back() != L'\\')
                path += L'\\';
            path += folder;
            // The \\?\ form lifts the length limit of the file functions.
            CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr);
            // Inserting at the front keeps the innermost folder first, the order RemoveDirectoryW
            // needs because a folder must be empty before it goes.
            m_folders.insert(m_folders.begin(), path);
        }
        m_path = path + L"\\" + fileName;
        wchar_t source[MAX_PATH];
        // The DLL is looked up relative to the current directory; CopyFileW with FALSE overwrites
        // a copy left from an earlier run.
        GetFullPathNameW(L"Panelix.dll", MAX_PATH, source, nullptr);
        EXPECT_TRUE(CopyFileW(source, (L"\\\\?\\" + m_path).c_str(), FALSE));
        // Loaded from the copied path, so GetModuleFileNameW for this module reports that path.
        m_module = LoadLibraryW((L"\\\\?\\" + m_path).c_str());
        EXPECT_NE(m_module, nullptr) << GetLastError();
    }
    ~CopiedModule()
    {
        // The DLL is unloaded before its file is deleted, then the folders are removed innermost
        // outward.
        if (m_module)
            FreeLibrary(m_module);
        DeleteFileW((L"\\\\?\\" + m_path).c_str());
        for (const std::wstring& folder : m_folders)
            RemoveDirectoryW((L"\\\\?\\" + folder).c_str());
    }
    CopiedModule(const CopiedModule&) = delete;
    CopiedModule& operator=(const CopiedModule&) = delete;

    HMODULE module() const { return m_module; }
    const std::wstring& path() const { return m_path; }

private:
    std::vector<std::wstring> m_folders; // innermost first
    std::wstring m_path;
    HMODULE m_module = nullptr;
};

TEST_F(AutostartEntry, SetWritesTheWholeQuotedPathAndDeletes)
{
    const std::wstring longFolder(220, L'd');
    CopiedModule blanks({L"Sonaro autostart test"}, L"Sonaro Probe.dll");
    // Five folders of 220 characters plus the names take the path past 1100 characters, far beyond
    // MAX_PATH.
    CopiedModule longPath({L"sonaro-long", longFolder, longFolder, longFolder, longFolder, longFolder}, L"probe.dll");
    ASSERT_GT(longPath.path().size(), 1100u);

    struct Case {
        const char* what;
        HMODULE module;
        const wchar_t* fileName;
    };
    // Each fileName is checked against the end of the module path; the leading backslash in the
    // copies makes it match a whole last component.
    const Case cases[] = {
        {"the test program", GetModuleHandleW(nullptr), L"autostart_entry_tests.exe"},
        {"a path with blanks", blanks.module(), L"\\Sonaro Probe.dll"},
        {"a path of more than 1100 characters", longPath.module(), L"\\probe.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.module, nullptr);
        g_hInstance = c.module;
        const std::wstring path = ModuleFileName(c.module);
        const std::wstring fileName = c.fileName;
        ASSERT_GE(path.size(), fileName.size());
        ASSERT_EQ(path.substr(path.size() - fileName.size()), fileName);
        // The exact bytes SetAutostart must write: the quoted path, the switch and the terminator.
        const std::vector<BYTE> written = Bytes(Quoted(path));

        // Two rounds each way, so setting an entry that already exists and deleting one already
        // gone must both still report success.
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(SetAutostart(TRUE, kValueName));
            Stored stored = ReadValue();
            EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ));
            EXPECT_EQ(stored.data, written);
            EXPECT_TRUE(IsAutostartEnabled(kValueName));
        }
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(SetAutostart(FALSE, kValueName));
            EXPECT_EQ(ReadValue().type, static_cast<DWORD>(REG_NONE));
            EXPECT_FALSE(IsAutostartEnabled(kValueName));
        }
    }
}

TEST_F(AutostartEntry, FailuresAreReportedAsFalse)
{
    // Without a Run key nothing can be written, and nothing is there to delete.
    // Not volatile: a volatile key makes the parents it creates volatile too,
    // and a volatile parent refuses lasting children for the rest of the run.
    constexpr wchar_t kEmptyUser[] = L"Software\\SonaroTestEmptyUser";
    HKEY emptyUser;
    // An empty key that stands in for HKEY_CURRENT_USER once RegOverridePredefKey redirects it, so
    // the Run key path does not exist there.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kEmptyUser, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &emptyUser,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, emptyUser), ERROR_SUCCESS);
    // The three results are only kept here and checked after the override is undone and the key
    // deleted.
    BOOL isOn = IsAutostartEnabled(kValueName);
    BOOL setOn = SetAutostart(TRUE, kValueName);
    BOOL setOff = SetAutostart(FALSE, kValueName);
    HKEY runKey;
    // Tells whether SetAutostart(TRUE) created the Run key under the empty key; the test expects
    // it did not.
    LSTATUS runKeyMade = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &runKey);
    if (runKeyMade == ERROR_SUCCESS)
        RegCloseKey(runKey);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(emptyUser);
    RegDeleteTreeW(HKEY_CURRENT_USER, kEmptyUser);
    EXPECT_FALSE(isOn);
    EXPECT_FALSE(setOn);
    EXPECT_TRUE(setOff);
    EXPECT_NE(runKeyMade, ERROR_SUCCESS);

    // A module the system cannot name gives no entry text.
    StoreText(REG_SZ, Quoted(ModuleFileName(nullptr)));
    // A handle of no loaded module: the stored text of this program must then not be taken as its
    // entry, and nothing can be written.
    g_hInstance = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(0x10));
    EXPECT_FALSE(IsAutostartEnabled(kValueName));
    EXPECT_FALSE(SetAutostart(TRUE, kValueName));
}

} // namespace
