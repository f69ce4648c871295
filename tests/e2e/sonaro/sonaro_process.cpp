/*
 * Runs a real Sonaro.exe from the staging folder for end-to-end cases. It starts and ends the
 * process, finds its dialog windows and injects keyboard and wheel input. The option-store helpers
 * read and write the per-user registry key that BuildStoreKeyPath builds, so a case can seed
 * settings before a start and check them afterwards. Every window lookup goes through DialogsOf,
 * which filters top-level windows by owning process id and the dialog class. The input helpers
 * build INPUT lists in press order and hand them to SendKeys.
 */
#include "sonaro_process.h"

#include <vector>

#include "windows/outside/store_key.h"
#include "windows/resources/resource_ids.h"

namespace e2e {
namespace {

std::wstring StoreKey()
{
    // The buffer holds 160 wide characters, and BuildStoreKeyPath is given that same size.
    wchar_t key[160];
    BuildStoreKeyPath(key, 160, L"Sonaro");
    return key;
}

// One event at a time, so each has reached the hooks and the key state
// before the next one comes.
void SendKeys(std::vector<INPUT>& inputs)
{
    for (INPUT& input : inputs)
        SendInput(1, &input, sizeof(INPUT));
}

INPUT KeyInput(WORD key, bool down)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    return input;
}

} // namespace

// Sonaro.exe and its three DLLs (and two that must not be loaded) sit in
// their own folder beside the driver.
std::wstring StagingFolder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // The text up to and including the last backslash is kept, so "C:\t\driver.exe" gives
    // "C:\t\e2e_stage\". With no backslash, npos + 1 wraps to 0 and only "e2e_stage\" is left.
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + L"e2e_stage\\";
}

bool WaitFor(const std::function<bool()>& ready, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (ready())
            return true;
        // Unsigned subtraction keeps the elapsed time right across a GetTickCount wraparound.
        // Because ready() is checked first, a condition that already holds returns true even with
        // a zero timeout.
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(10);
    }
}

void ResetOptionStore()
{
    const std::wstring key = StoreKey();
    // Deleting the whole tree first drops every value an earlier case wrote. A key that does not
    // exist yet makes this fail harmlessly.
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    HKEY store = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &store, nullptr) ==
        ERROR_SUCCESS) {
        // The core library's mark of a first run that has happened.
        const DWORD done = 1;
        RegSetValueExW(store, L"FirstRunDone", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&done), sizeof(done));
        RegCloseKey(store);
    }
}

void WriteStoredDword(const wchar_t* name, DWORD value)
{
    HKEY store = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, StoreKey().c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &store,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(store, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(store);
}

DWORD ReadStoredDword(const wchar_t* name, DWORD fallback)
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, StoreKey().c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return fallback;
    return value;
}

SonaroProcess::~SonaroProcess()
{
    // With no process started, both handles are null and there is nothing to end or close.
    if (!m_info.hProcess)
        return;
    if (IsRunning()) {
        TerminateProcess(m_info.hProcess, 1);
        // The wait is bounded, so the handles below are closed even if the process has not gone by
        // then.
        WaitForSingleObject(m_info.hProcess, kPatienceMs);
    }
    CloseHandle(m_info.hThread);
    CloseHandle(m_info.hProcess);
}

bool SonaroProcess::Start()
{
    const std::wstring folder = StagingFolder();
    // The path is quoted so that a folder with spaces stays one argument. CreateProcessW needs a
    // writable command buffer, hence &command[0]. The staging folder also becomes the child's
    // current directory.
    std::wstring command = L"\"" + folder + L"Sonaro.exe\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    return CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                          &m_info) != FALSE;
}

bool SonaroProcess::IsRunning() const
{
    // A zero timeout only polls: WAIT_TIMEOUT means the process handle is not yet signalled, so
    // the process is still alive.
    return m_info.hProcess && WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD SonaroProcess::WaitForExit(DWORD timeoutMs)
{
    if (WaitForSingleObject(m_info.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return ~0u;
    DWORD code = ~0u;
    GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

HWND SonaroProcess::MainWindow() const
{
    // Of the process's dialogs, the first one that is unowned and carries WS_EX_TOOLWINDOW is
    // taken as the main window.
    for (HWND window : DialogsOf(Id()))
        if (!GetWindow(window, GW_OWNER) && (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
            return window;
    return nullptr;
}

HWND SonaroProcess::TrailerWindow() const
{
    return DialogWithControl(IDC_TRAILER_LABEL);
}

HWND SonaroProcess::DialogWithControl(int controlId) const
{
    // Returns the first dialog, in enumeration order and visible or not, that has the control.
    for (HWND window : DialogsOf(Id()))
        if (GetDlgItem(window, controlId))
            return window;
    return nullptr;
}

HWND SonaroProcess::DialogTitled(const wchar_t* title) const
{
    for (HWND window : DialogsOf(Id())) {
        wchar_t text[128] = {};
        GetWindowTextW(window, text, 128);
        // Unlike DialogWithControl, this lookup skips hidden dialogs.
        if (IsWindowVisible(window) && lstrcmpW(text, title) == 0)
            return window;
    }
    return nullptr;
}

std::vector<HWND> DialogsOf(DWORD processId)
{
    struct Search {
        DWORD processId;
        std::vector<HWND> found;
    } search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            if (owner == s->processId && lstrcmpW(className, L"#32770") == 0)
                s->found.push_back(window);
            // Returning TRUE keeps the enumeration going, so every top-level window is checked.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring ControlText(HWND dialog, int controlId)
{
    wchar_t text[256] = {};
    // The buffer starts zeroed, and text longer than 255 characters is cut off.
    GetDlgItemTextW(dialog, controlId, text, 256);
    return text;
}

void TurnWheelWith(const WORD* modifiers, size_t count)
{
    std::vector<INPUT> inputs;
    for (size_t i = 0; i < count; ++i)
        inputs.push_back(KeyInput(modifiers[i], true));
    INPUT wheel = {};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    wheel.mi.mouseData = WHEEL_DELTA;
    inputs.push_back(wheel);
    // Modifiers are released in the reverse order of pressing: for Ctrl then Alt, this sends Ctrl
    // down, Alt down, wheel, Alt up, Ctrl up.
    for (size_t i = count; i > 0; --i)
        inputs.push_back(KeyInput(modifiers[i - 1], false));
    SendKeys(inputs);
}

void PressKey(WORD key)
{
    std::vector<INPUT> inputs{KeyInput(key, true), KeyInput(key, false)};
    SendKeys(inputs);
}

void PressChord(const WORD* modifiers, size_t count, WORD key, DWORD holdMs)
{
    std::vector<INPUT> down;
    for (size_t i = 0; i < count; ++i)
        down.push_back(KeyInput(modifiers[i], true));
    down.push_back(KeyInput(key, true));
    SendKeys(down);
    Sleep(holdMs); // the hold itself, not a wait for a result
    // The key is released before any modifier, so the chord stays whole until the key is up.
    std::vector<INPUT> up{KeyInput(key, false)};
    for (size_t i = count; i > 0; --i)
        up.push_back(KeyInput(modifiers[i - 1], false));
    SendKeys(up);
}

} // namespace e2e
