// The installer as a user runs it, silently under Wine: it installs the four
// files per user with a shortcut and an uninstall entry, Sonaro starts from
// the shortcut, an upgrade ends the running copy and keeps the settings, and
// the silent uninstall removes all but the settings.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

// One run of the installer under Wine on a busy machine takes seconds.
constexpr DWORD kPatienceMs = 60000;
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sonaro";
constexpr wchar_t kStoreKey[] = L"Software\\Orvane\\Sonaro";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"Sonaro";
// Sonaro holds this mark while it runs.
constexpr wchar_t kCopyMark[] = L"Local\\Orvane.Sonaro.SingleCopy";
const wchar_t* const kInstalledFiles[] = {L"Sonaro.exe", L"Kernova8.dll", L"Lexora.dll", L"Panelix.dll",
                                          L"LICENSE.txt", L"Uninstall.exe"};

bool WaitFor(const std::function<bool()>& ready, DWORD timeoutMs = kPatienceMs)
{
    const DWORD start = GetTickCount();
    while (!ready()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

std::wstring KnownFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

std::wstring InstallFolder() { return KnownFolder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\Sonaro"; }
std::wstring ShortcutPath() { return KnownFolder(CSIDL_PROGRAMS) + L"\\Sonaro.lnk"; }

// The build's installer, beside the tests' folder.
std::wstring InstallerPath()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    folder.resize(folder.find_last_of(L'\\'));
    return folder + L"\\..\\installer\\" SONARO_INSTALLER_NAME;
}

std::string FileText(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool SameText(const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

bool SonaroRuns()
{
    HANDLE mark = OpenMutexW(SYNCHRONIZE, FALSE, kCopyMark);
    if (!mark)
        return false;
    CloseHandle(mark);
    return true;
}

std::wstring RegText(const wchar_t* key, const wchar_t* name)
{
    wchar_t text[1024] = {};
    DWORD size = sizeof(text);
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return text;
}

DWORD RegDword(const wchar_t* key, const wchar_t* name)
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return ~0u;
    return value;
}

bool KeyExists(const wchar_t* key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

void SetRegText(const wchar_t* key, const wchar_t* name, const std::wstring& text)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void SetRegDword(const wchar_t* key, const wchar_t* name, DWORD value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_DWORD, &value, sizeof(value));
}

// The path a shortcut starts, read through the shell as Explorer does.
std::wstring ShortcutTarget(const std::wstring& shortcut)
{
    std::wstring target;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0)))
            target = path;
        file->Release();
    }
    link->Release();
    return target;
}

// A started program; ended by force if a failed case leaves it running.
class Process {
public:
    explicit Process(std::wstring commandLine)
    {
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        m_started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &m_info) != FALSE;
    }
    ~Process()
    {
        if (!m_started)
            return;
        if (WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(m_info.hProcess, 1);
            WaitForSingleObject(m_info.hProcess, kPatienceMs);
        }
        CloseHandle(m_info.hThread);
        CloseHandle(m_info.hProcess);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Started() const { return m_started; }
    DWORD Id() const { return m_info.dwProcessId; }
    bool Ended(DWORD timeoutMs) const { return WaitForSingleObject(m_info.hProcess, timeoutMs) == WAIT_OBJECT_0; }
    // The exit code, or ~0 when it did not end in time.
    DWORD WaitForExit() const
    {
        DWORD code = ~0u;
        if (Ended(kPatienceMs))
            GetExitCodeProcess(m_info.hProcess, &code);
        return code;
    }

private:
    bool m_started = false;
    PROCESS_INFORMATION m_info = {};
};

// Sonaro's splash (or first-run settings dialog): a visible dialog of the process.
bool ShowsADialog(DWORD processId)
{
    for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window;
         window = FindWindowExW(nullptr, window, L"#32770", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && IsWindowVisible(window))
            return true;
    }
    return false;
}

// Ends every Sonaro.exe, and every installer or uninstaller window, so that
// a failed case leaves nothing behind for the next one.
void EndEverySonaro()
{
    for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window;
         window = FindWindowExW(nullptr, window, L"#32770", nullptr)) {
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        if (!process)
            continue;
        wchar_t path[MAX_PATH] = {};
        DWORD length = MAX_PATH;
        QueryFullProcessImageNameW(process, 0, path, &length);
        const std::wstring image(path);
        wchar_t title[128] = {};
        GetWindowTextW(window, title, 128);
        const bool isSonaro = image.size() >= 11 && SameText(image.substr(image.size() - 11), L"\\Sonaro.exe");
        const bool isSetup = std::wstring(title).find(L"Orvane Sonaro 2.0") != std::wstring::npos;
        if (isSonaro || isSetup) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, kPatienceMs);
        }
        CloseHandle(process);
    }
}

// The wizard of a running installer: its visible main window.
HWND SetupWizard(DWORD processId)
{
    for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window;
         window = FindWindowExW(nullptr, window, L"#32770", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && IsWindowVisible(window) && GetDlgItem(window, IDOK))
            return window;
    }
    return nullptr;
}

// The texts of every visible control on the wizard's current page and around it.
std::wstring VisibleTexts(HWND wizard)
{
    std::wstring texts;
    EnumChildWindows(
        wizard,
        [](HWND child, LPARAM into) -> BOOL {
            if (IsWindowVisible(child)) {
                std::wstring text(static_cast<size_t>(GetWindowTextLengthW(child)) + 1, L'\0');
                text.resize(static_cast<size_t>(GetWindowTextW(child, &text[0], static_cast<int>(text.size()))));
                reinterpret_cast<std::wstring*>(into)->append(text).append(L"\n");
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

DWORD RunInstaller()
{
    Process setup(L"\"" + InstallerPath() + L"\" /S");
    return setup.Started() ? setup.WaitForExit() : ~0u;
}

class Installer : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        ASSERT_TRUE(Exists(InstallerPath())) << Narrow(InstallerPath());
        ASSERT_FALSE(SonaroRuns()) << "a Sonaro is running already";
        RemoveEverything();
    }
    void TearDown() override
    {
        EndEverySonaro();
        RemoveEverything();
        CoUninitialize();
    }

    // A machine that never saw Sonaro, but for a store that has seen its
    // first run, so no settings dialog opens on start.
    static void RemoveEverything()
    {
        for (const wchar_t* file : kInstalledFiles)
            DeleteFileW((InstallFolder() + L"\\" + file).c_str());
        RemoveDirectoryW(InstallFolder().c_str());
        DeleteFileW(ShortcutPath().c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey);
        RegDeleteTreeW(HKEY_CURRENT_USER, kStoreKey);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue);
    }
};

TEST_F(Installer, InstallsStartsUpgradesOverARunningCopyAndUninstalls)
{
    ASSERT_EQ(RunInstaller(), 0u);
    const std::wstring folder = InstallFolder();
    const std::wstring exe = folder + L"\\Sonaro.exe";
    for (const wchar_t* file : kInstalledFiles)
        EXPECT_TRUE(Exists(folder + L"\\" + file)) << Narrow(file);
    // The licence the wizard showed, beside the program.
    std::wstring built = InstallerPath();
    built.resize(built.find(L"\\installer\\"));
    built += L"\\docs\\LICENSE.txt";
    EXPECT_NE(FileText(built).find("Permission is hereby granted"), std::string::npos) << Narrow(built);
    EXPECT_EQ(FileText(folder + L"\\LICENSE.txt"), FileText(built));

    // The entry in the list of installed programs.
    struct Expected {
        const wchar_t* name;
        std::wstring text;
    };
    const Expected entry[] = {
        {L"DisplayName", L"Sonaro"},
        {L"DisplayVersion", L"2.0"},
        {L"Publisher", L"Orvane Software"},
        {L"DisplayIcon", L"\"" + exe + L"\",0"},
        {L"InstallLocation", folder},
        {L"UninstallString", L"\"" + folder + L"\\Uninstall.exe\""},
        {L"QuietUninstallString", L"\"" + folder + L"\\Uninstall.exe\" /S"},
    };
    for (const Expected& e : entry)
        EXPECT_TRUE(SameText(RegText(kUninstallKey, e.name), e.text))
            << Narrow(e.name) << ": " << Narrow(RegText(kUninstallKey, e.name));
    // In KiB: the four files come to several hundred.
    const DWORD size = RegDword(kUninstallKey, L"EstimatedSize");
    EXPECT_GE(size, 200u);
    EXPECT_LE(size, 4096u);

    const std::wstring target = ShortcutTarget(ShortcutPath());
    ASSERT_TRUE(SameText(target, exe)) << Narrow(target);

    // Settings of the user's, and Sonaro started as the shortcut starts it.
    SetRegDword(kStoreKey, L"FirstRunDone", 1);
    SetRegDword(kStoreKey, L"ChangeStep", 7);
    {
        Process sonaro(L"\"" + target + L"\"");
        ASSERT_TRUE(sonaro.Started());
        ASSERT_TRUE(WaitFor([&] { return ShowsADialog(sonaro.Id()); })) << "Sonaro showed nothing";
        ASSERT_TRUE(SonaroRuns());

        // The upgrade ends the running copy, keeps the settings and starts
        // the new copy again.
        ASSERT_EQ(RunInstaller(), 0u);
        EXPECT_TRUE(sonaro.Ended(kPatienceMs)) << "the upgrade left the old copy running";
    }
    EXPECT_EQ(RegDword(kStoreKey, L"ChangeStep"), 7u);
    EXPECT_TRUE(WaitFor(SonaroRuns)) << "the upgraded copy was not started again";

    // Autostart switched on, as the settings dialog does it.
    SetRegText(kRunKey, kRunValue, L"\"" + exe + L"\" /autorun");

    // The silent uninstall runs from a copy of itself and returns at once:
    // its work is done when the folder has gone.
    Process uninstall(L"\"" + folder + L"\\Uninstall.exe\" /S");
    ASSERT_TRUE(uninstall.Started());
    ASSERT_TRUE(WaitFor([&] { return !Exists(folder); })) << "the install folder is still there";
    EXPECT_FALSE(SonaroRuns());
    EXPECT_FALSE(Exists(ShortcutPath()));
    EXPECT_FALSE(KeyExists(kUninstallKey));
    EXPECT_EQ(RegText(kRunKey, kRunValue), L"<missing>");
    EXPECT_EQ(RegDword(kStoreKey, L"ChangeStep"), 7u) << "a silent uninstall keeps the settings";
}

// Run as a user runs it, the wizard opens with a welcome, and Next shows the
// licence page, in the user's language: this process's, which ctest sets to
// English (installer_tests) or German (installer_tests_german). The licence's
// text itself is LICENSE.txt, installed beside the program; Wine's rich edit
// control does not give it out to another process.
TEST_F(Installer, OpensWithAWelcomeThenTheLicenceInTheUsersLanguage)
{
    struct Texts {
        const wchar_t* welcome;
        const wchar_t* licenceTitle;
        const wchar_t* licenceNote;
    };
    const Texts english = {L"Setup will install Sonaro 2.0 for you", L"License Agreement",
                           L"Sonaro is free software under the MIT licence."};
    const Texts german = {L"Das Setup installiert Sonaro 2.0 f\u00fcr Sie", L"Lizenzabkommen",
                          L"Sonaro ist freie Software unter der MIT-Lizenz."};
    const bool isGerman = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN;
    const char* demanded = std::getenv("SONARO_TEST_LANGUAGE");
    if (demanded && std::string(demanded) == "German") {
        ASSERT_TRUE(isGerman) << "the German locale did not take";
    }
    const Texts& expected = isGerman ? german : english;

    Process setup(L"\"" + InstallerPath() + L"\"");
    ASSERT_TRUE(setup.Started());
    HWND wizard = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (wizard = SetupWizard(setup.Id())) != nullptr; })) << "no wizard";
    std::wstring texts;
    EXPECT_TRUE(WaitFor([&] { return (texts = VisibleTexts(wizard)).find(expected.welcome) != std::wstring::npos; }))
        << "the first page is no welcome: " << Narrow(texts);

    PostMessageW(wizard, WM_COMMAND, IDOK, 0); // Next
    EXPECT_TRUE(WaitFor([&] {
        texts = VisibleTexts(wizard);
        return texts.find(expected.licenceTitle) != std::wstring::npos &&
               texts.find(expected.licenceNote) != std::wstring::npos;
    })) << "the second page is no licence: " << Narrow(texts);
    // Ended here by the test; nothing was installed.
}

// A Sonaro.exe run from elsewhere (an unpacked zip, another build) is none
// of the installer's business: installing and uninstalling go through
// without ending it or waiting for it, though it holds the same single-copy
// mark as the installed one.
TEST_F(Installer, LeavesASonaroOutsideTheInstallFolderRunning)
{
    std::wstring built = InstallerPath();
    built.resize(built.find(L"\\installer\\"));
    built += L"\\bin\\";
    const std::wstring elsewhere = KnownFolder(CSIDL_LOCAL_APPDATA) + L"\\SonaroElsewhere";
    CreateDirectoryW(elsewhere.c_str(), nullptr);
    const wchar_t* const program[] = {L"Sonaro.exe", L"Kernova8.dll", L"Lexora.dll", L"Panelix.dll"};
    for (const wchar_t* file : program)
        ASSERT_TRUE(CopyFileW((built + file).c_str(), (elsewhere + L"\\" + file).c_str(), FALSE)) << Narrow(file);
    SetRegDword(kStoreKey, L"FirstRunDone", 1);
    {
        Process outside(L"\"" + elsewhere + L"\\Sonaro.exe\"");
        ASSERT_TRUE(outside.Started());
        ASSERT_TRUE(WaitFor([&] { return ShowsADialog(outside.Id()); })) << "Sonaro showed nothing";
        ASSERT_TRUE(SonaroRuns());

        EXPECT_EQ(RunInstaller(), 0u);
        EXPECT_TRUE(Exists(InstallFolder() + L"\\Sonaro.exe"));
        EXPECT_FALSE(outside.Ended(0)) << "the installer ended a Sonaro outside its folder";

        Process uninstall(L"\"" + InstallFolder() + L"\\Uninstall.exe\" /S");
        ASSERT_TRUE(uninstall.Started());
        EXPECT_TRUE(WaitFor([&] { return !Exists(InstallFolder()); })) << "the install folder is still there";
        EXPECT_FALSE(outside.Ended(0)) << "the uninstaller ended a Sonaro outside its folder";
    }
    for (const wchar_t* file : program)
        DeleteFileW((elsewhere + L"\\" + file).c_str());
    RemoveDirectoryW(elsewhere.c_str());
}

// Asked whether to keep the settings, the user says no: the uninstaller's
// dialogs are answered as a user would click them.
TEST_F(Installer, UninstallAskedToForgetTheSettingsRemovesThem)
{
    ASSERT_EQ(RunInstaller(), 0u);
    SetRegDword(kStoreKey, L"ChangeStep", 7);
    const std::wstring folder = InstallFolder();
    Process uninstall(L"\"" + folder + L"\\Uninstall.exe\"");
    ASSERT_TRUE(uninstall.Started());

    // Its window, its question and its last page share one title, which
    // names the product in every language.
    const std::wstring title = L"Orvane Sonaro 2.0";
    auto visibleDialog = [&](int controlId) -> HWND {
        for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window;
             window = FindWindowExW(nullptr, window, L"#32770", nullptr)) {
            wchar_t text[128] = {};
            GetWindowTextW(window, text, 128);
            if (std::wstring(text).find(title) != std::wstring::npos && IsWindowVisible(window) && GetDlgItem(window, controlId))
                return window;
        }
        return nullptr;
    };
    HWND wizard = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (wizard = visibleDialog(IDOK)) != nullptr; })) << "no uninstall window";
    PostMessageW(wizard, WM_COMMAND, IDOK, 0); // "Uninstall" on the confirmation page
    HWND question = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (question = visibleDialog(IDNO)) != nullptr; })) << "no question";
    PostMessageW(question, WM_COMMAND, IDNO, 0);
    ASSERT_TRUE(WaitFor([&] { return !Exists(folder); })) << "the install folder is still there";
    EXPECT_FALSE(KeyExists(kStoreKey)) << "the settings were kept";
    EXPECT_FALSE(KeyExists(kUninstallKey));
    // "Close" on the last page, once the uninstaller has finished and enabled it.
    HWND close = GetDlgItem(wizard, IDOK);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(close) != FALSE; }));
    PostMessageW(wizard, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(wizard); }));
}

} // namespace
