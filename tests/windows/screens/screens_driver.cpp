// `make screens`: drives the real Sonaro.exe, staged beside this program with
// the simulated output device, through every surface it shows, and asks
// tools/screens.sh for a screenshot of each, in English and in German.
//   screens_driver.exe SHOTS_FOLDER
// A shot is asked for by renaming a file "request" with the shot's name into
// SHOTS_FOLDER; the script takes the picture and deletes the file. At the end
// a file "finished" holds 0, or 1 when any surface failed to show.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/simulated_device.h"
#include "windows/resources/resource_ids.h"
#include "windows/resources/ui_ids.h"

namespace {

constexpr DWORD kPatienceMs = 20000;
constexpr wchar_t kStoreKey[] = L"Software\\Orvane\\Sonaro";
constexpr WORD kEnglish = 1033;
constexpr WORD kGerman = 1031;
// Long enough for two shots, short enough to wait out before the next surface.
constexpr DWORD kTrailerShownMs = 5000;

std::wstring g_shots;
std::wstring g_folder;
bool g_failed = false;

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

void Fail(const char* what)
{
    std::fprintf(stderr, "screens: %s\n", what);
    g_failed = true;
}

// Asks for a screenshot and waits until it has been taken.
void Shoot(const std::wstring& name)
{
    // Let the last paint reach the screen.
    Sleep(300);
    const std::wstring temporary = g_shots + L"\\request.tmp";
    const std::wstring request = g_shots + L"\\request";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Fail("cannot write the request");
        return;
    }
    const std::string narrow(name.begin(), name.end());
    DWORD written = 0;
    WriteFile(file, narrow.data(), static_cast<DWORD>(narrow.size()), &written, nullptr);
    CloseHandle(file);
    MoveFileExW(temporary.c_str(), request.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!WaitFor([&] { return GetFileAttributesW(request.c_str()) == INVALID_FILE_ATTRIBUTES; }))
        Fail("the screenshot was not taken");
}

std::vector<HWND> VisibleDialogsOf(DWORD processId)
{
    std::vector<HWND> found;
    for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window;
         window = FindWindowExW(nullptr, window, L"#32770", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && IsWindowVisible(window))
            found.push_back(window);
    }
    return found;
}

HWND VisibleDialogWith(DWORD processId, int controlId)
{
    for (HWND window : VisibleDialogsOf(processId))
        if (GetDlgItem(window, controlId))
            return window;
    return nullptr;
}

HWND FirstVisible(const wchar_t* className)
{
    for (HWND window = FindWindowExW(nullptr, nullptr, className, nullptr); window;
         window = FindWindowExW(nullptr, window, className, nullptr))
        if (IsWindowVisible(window))
            return window;
    return nullptr;
}

bool AnyVisible(const wchar_t* className) { return FirstVisible(className) != nullptr; }

void SetStoreDword(const wchar_t* name, DWORD value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, kStoreKey, name, REG_DWORD, &value, sizeof(value));
}

void PressKey(WORD key)
{
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = key;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

class Sonaro {
public:
    bool Start()
    {
        std::wstring command = L"\"" + g_folder + L"Sonaro.exe\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        return CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, g_folder.c_str(), &startup,
                              &m_info) != FALSE;
    }
    ~Sonaro()
    {
        if (!m_info.hProcess)
            return;
        if (WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(m_info.hProcess, 1);
            WaitForSingleObject(m_info.hProcess, kPatienceMs);
        }
        CloseHandle(m_info.hThread);
        CloseHandle(m_info.hProcess);
    }
    bool Ended() const { return WaitForSingleObject(m_info.hProcess, kPatienceMs) == WAIT_OBJECT_0; }
    DWORD Id() const { return m_info.dwProcessId; }
    // The splash: the one dialog without an owner that is a tool window.
    HWND MainWindow() const
    {
        for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window;
             window = FindWindowExW(nullptr, window, L"#32770", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == Id() && !GetWindow(window, GW_OWNER) && GetDlgItem(window, IDC_TRAILER_LABEL) == nullptr &&
                (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
                return window;
        }
        return nullptr;
    }
    HWND Trailer() const
    {
        for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window;
             window = FindWindowExW(nullptr, window, L"#32770", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == Id() && GetDlgItem(window, IDC_TRAILER_LABEL))
                return window;
        }
        return nullptr;
    }

private:
    PROCESS_INFORMATION m_info = {};
};

std::wstring LabelOf(HWND trailer)
{
    wchar_t text[128] = {};
    GetDlgItemTextW(trailer, IDC_TRAILER_LABEL, text, 128);
    return text;
}

bool EndsWith(const std::wstring& text, const std::wstring& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The trailer window and the balloon gone, so the next picture shows one surface.
void WaitForQuiet(const Sonaro& sonaro)
{
    WaitFor([&] { return !IsWindowVisible(sonaro.Trailer()) && !AnyVisible(L"tooltips_class32"); });
}

// The balloon sits above the icon, over the trailer window: it is put away
// before the trailer window is shot, after its own picture when one is named.
void ShootTrailer(Sonaro& sonaro, SimulatedDevice& device, int percent, const std::wstring& name,
                  const std::wstring& balloonName)
{
    const uint16_t word = static_cast<uint16_t>(percent * 65535 / 100);
    device.SetWords(word, word);
    wchar_t tail[8];
    std::swprintf(tail, 8, L"%3d%%", percent);
    HWND trailer = sonaro.Trailer();
    if (!WaitFor([&] { return IsWindowVisible(trailer) && EndsWith(LabelOf(trailer), tail); })) {
        Fail("the trailer window did not show the level");
        return;
    }
    // The balloon comes on the same tick, drawn by Wine's taskbar.
    HWND balloon = nullptr;
    if (WaitFor([&] { return (balloon = FirstVisible(L"tooltips_class32")) != nullptr; }, 5000)) {
        if (!balloonName.empty())
            Shoot(balloonName);
        ShowWindow(balloon, SW_HIDE);
    } else {
        Fail("no balloon");
    }
    Shoot(name);
}

// Posts a command to a window of Sonaro's and shoots the dialog it opens.
HWND OpenAndShoot(Sonaro& sonaro, HWND target, int command, int controlId, const std::wstring& name)
{
    PostMessageW(target, WM_COMMAND, command, 0);
    HWND dialog = nullptr;
    if (!WaitFor([&] { return (dialog = VisibleDialogWith(sonaro.Id(), controlId)) != nullptr; })) {
        Fail("a dialog did not open");
        return nullptr;
    }
    Shoot(name);
    return dialog;
}

void CloseDialog(HWND dialog)
{
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    WaitFor([&] { return !IsWindowVisible(dialog); });
}

void ShootLanguage(WORD language, SimulatedDevice& device)
{
    const std::wstring tag = language == kGerman ? L"-de" : L"-en";
    const bool first = language == kEnglish;
    RegDeleteTreeW(HKEY_CURRENT_USER, kStoreKey);
    SetStoreDword(L"FirstRunDone", 1);
    SetStoreDword(L"Language", language);
    SetStoreDword(L"ShowTrailerMS", kTrailerShownMs);
    device.Reset(0);
    device.SetWords(30 * 65535 / 100, 30 * 65535 / 100);

    Sonaro sonaro;
    if (!sonaro.Start()) {
        Fail("Sonaro did not start");
        return;
    }
    if (!WaitFor([&] { return IsWindowVisible(sonaro.MainWindow()) != FALSE; })) {
        Fail("no splash");
        return;
    }
    HWND main = sonaro.MainWindow();
    if (first)
        Shoot(L"splash");
    WaitFor([&] { return !IsWindowVisible(main); });
    if (first)
        Shoot(L"taskbar");

    ShootTrailer(sonaro, device, 10, L"trailer-low" + tag, L"");
    ShootTrailer(sonaro, device, 50, L"trailer-middle" + tag, L"balloon" + tag);
    ShootTrailer(sonaro, device, 100, L"trailer-full" + tag, L"");
    WaitForQuiet(sonaro);

    // The menu opens where the cursor is, as after a right click on the icon.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 40, GetSystemMetrics(SM_CYSCREEN) - 12);
    PostMessageW(main, kTrayIconMessage, kTrayIconId, WM_RBUTTONUP);
    if (WaitFor([] { return AnyVisible(L"#32768"); })) {
        Shoot(L"menu" + tag);
        PressKey(VK_ESCAPE);
        WaitFor([] { return !AnyVisible(L"#32768"); });
    } else {
        Fail("the menu did not open");
    }

    if (HWND settings = OpenAndShoot(sonaro, main, kCmdSettings, IDC_SET_LANGUAGE, L"settings" + tag)) {
        // A click on the link, as the SysLink control receives it.
        HWND link = GetDlgItem(settings, IDC_SET_LANGUAGE);
        PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        PostMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        HWND chooser = nullptr;
        if (WaitFor([&] {
                for (HWND window : VisibleDialogsOf(sonaro.Id()))
                    if (window != settings && GetWindow(window, GW_OWNER) == settings)
                        chooser = window;
                return chooser != nullptr;
            })) {
            Shoot(L"language" + tag);
            CloseDialog(chooser);
        } else {
            Fail("the language dialog did not open");
        }
        CloseDialog(settings);
    }
    // With Shift in the combination: the box for the program under the
    // pointer greyed, and the note under it.
    SetStoreDword(L"HotkeyShift", 1);
    if (HWND settings = OpenAndShoot(sonaro, main, kCmdSettings, IDC_SET_LANGUAGE, L"settings-shift" + tag))
        CloseDialog(settings);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kStoreKey, L"HotkeyShift");
    if (HWND info = OpenAndShoot(sonaro, main, kCmdInfo, IDC_INFO_VERSION, L"info" + tag))
        CloseDialog(info);

    Sonaro second;
    if (second.Start()) {
        HWND message = nullptr;
        if (WaitFor([&] {
                std::vector<HWND> shown = VisibleDialogsOf(second.Id());
                return (message = shown.empty() ? nullptr : shown.front()) != nullptr;
            })) {
            // Started by this program rather than by the user, it would
            // stay in the background; the user sees it in front.
            SetForegroundWindow(message);
            WaitFor([&] { return GetForegroundWindow() == message; }, 2000);
            Shoot(L"second-copy" + tag);
            PostMessageW(message, WM_COMMAND, IDOK, 0);
            second.Ended();
        } else {
            Fail("the second copy showed no message");
        }
    }

    PostMessageW(main, WM_COMMAND, kCmdExit, 0);
    if (!sonaro.Ended())
        Fail("Sonaro did not end");
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    g_shots = argv[1];
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    g_folder = self;
    g_folder.resize(g_folder.find_last_of(L'\\') + 1);

    SimulatedDevice device;
    if (!device.IsOpen()) {
        Fail("the simulated output device cannot be opened");
        return 1;
    }
    ShootLanguage(kEnglish, device);
    ShootLanguage(kGerman, device);
    RegDeleteTreeW(HKEY_CURRENT_USER, kStoreKey);

    // The desktop that runs this program does not hand its exit code on: the
    // script reads it from here.
    const std::wstring finished = g_shots + L"\\finished";
    HANDLE file = CreateFileW(finished.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, g_failed ? "1" : "0", 1, &written, nullptr);
    CloseHandle(file);
    return g_failed ? 1 : 0;
}
