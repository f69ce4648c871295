// The driver's handle on a real Sonaro.exe: starting it from the staging
// folder, finding its windows, sending it input, and always ending it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

// Every wait of the driver is bounded; this one covers a slow, loaded machine.
constexpr DWORD kPatienceMs = 15000;

// Polls every 10 ms until ready() holds or timeoutMs has passed.
bool WaitFor(const std::function<bool()>& ready, DWORD timeoutMs = kPatienceMs);

// The folder Sonaro.exe is started from, with its closing backslash.
std::wstring StagingFolder();

// A fresh option store that has seen its first run already, so the settings
// dialog stays shut unless a case wants it.
void ResetOptionStore();
// Writes a DWORD into the option store, as the settings dialog does.
void WriteStoredDword(const wchar_t* name, DWORD value);
// A DWORD from the option store; fallback when it is missing.
DWORD ReadStoredDword(const wchar_t* name, DWORD fallback);

class SonaroProcess {
public:
    SonaroProcess() = default;
    SonaroProcess(const SonaroProcess&) = delete;
    SonaroProcess& operator=(const SonaroProcess&) = delete;
    // Kills a copy that is still running, so no failed case leaves one behind.
    ~SonaroProcess();

    bool Start();
    bool IsRunning() const;
    // Waits for the end; ~0 when it did not come in time.
    DWORD WaitForExit(DWORD timeoutMs = kPatienceMs);
    DWORD Id() const { return m_info.dwProcessId; }
    HANDLE Handle() const { return m_info.hProcess; }

    // The main window (the splash), the trailer window, and the first
    // visible dialog whose title is the given text.
    HWND MainWindow() const;
    HWND TrailerWindow() const;
    HWND DialogTitled(const wchar_t* title) const;
    HWND DialogWithControl(int controlId) const;

private:
    PROCESS_INFORMATION m_info = {};
};

// Every top-level dialog window of a process, visible or not.
std::vector<HWND> DialogsOf(DWORD processId);

std::wstring ControlText(HWND dialog, int controlId);

// One wheel notch away from the user while the given modifiers are held,
// injected like real input.
void TurnWheelWith(const WORD* modifiers, size_t count);
void PressKey(WORD key);
// The modifiers held first, the key pressed and held for holdMs, then all
// let go in reverse: as a person presses a chord.
void PressChord(const WORD* modifiers, size_t count, WORD key, DWORD holdMs);

} // namespace e2e
