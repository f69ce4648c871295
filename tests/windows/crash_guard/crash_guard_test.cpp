// The crash guard in a real crash: the probe process raises an exception in
// one place after another; the guard must hand each one on the main thread to
// the crash handler and end the process with exit code 0, with the wheel hook
// taken away before the report and no timer of the crashed thread running
// while it is shown.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr DWORD kProbeCode = 0xE0C0FFEE;
constexpr DWORD kDeadlineMs = 60000;
// How long the crash message stays up before it is answered: long enough for
// a 10 ms timer to tick many times, were anything still dispatching it.
constexpr DWORD kReportShownMs = 300;

std::wstring TestFolder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::string ReadRecord(const std::wstring& path)
{
    std::string text;
    if (FILE* file = _wfopen(path.c_str(), L"r")) {
        char buffer[64] = {};
        text = std::fgets(buffer, sizeof(buffer), file) ? buffer : "";
        std::fclose(file);
    }
    return text;
}

struct ProcessWindows {
    DWORD processId;
};

// Closes the crash handler's message box (and whatever else the probe shows).
BOOL CALLBACK DismissWindow(HWND window, LPARAM lParam)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (owner == reinterpret_cast<ProcessWindows*>(lParam)->processId && IsWindowVisible(window) &&
        lstrcmpW(className, L"#32770") == 0)
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

struct ProbeResult {
    DWORD exitCode;
    std::string record; // empty when the crash handler was not reached
};

// Runs the probe until it ends; once it has reached the crash handler, a
// watcher answers the handler's message box.
ProbeResult RunProbe(const char* mode)
{
    const std::wstring folder = TestFolder();
    const std::wstring record = folder + L"crash_guard_record.txt";
    DeleteFileW(record.c_str());
    std::wstring command = L"\"" + folder + L"crash_guard_probe.exe\" ";
    for (const char* c = mode; *c; ++c)
        command += static_cast<wchar_t>(*c);
    command += L" \"" + record + L"\"";

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process)) {
        ADD_FAILURE() << "probe did not start: " << GetLastError();
        return {~0u, ""};
    }
    const DWORD start = GetTickCount();
    DWORD reportSeen = 0;
    ProcessWindows windows{process.dwProcessId};
    while (WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
        if (GetTickCount() - start > kDeadlineMs) {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, 5000);
            ADD_FAILURE() << mode << ": probe did not end within the deadline";
            break;
        }
        if (!reportSeen && !ReadRecord(record).empty())
            reportSeen = GetTickCount();
        if (reportSeen && GetTickCount() - reportSeen >= kReportShownMs)
            EnumWindows(DismissWindow, reinterpret_cast<LPARAM>(&windows));
    }
    ProbeResult result{0, ReadRecord(record)};
    GetExitCodeProcess(process.hProcess, &result.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

TEST(CrashGuard, HandsMainThreadExceptionsToTheCrashHandlerAndExitsWithZero)
{
    struct Case {
        const char* mode;
        const char* record;
    };
    const Case cases[] = {
        {"body", "e0c0ffee 1 0 0"},       // straight in the guarded body
        {"initdialog", "e0c0ffee 1 0 0"}, // in a dialog procedure during dialog creation
        {"timer", "c0000005 1 0 0"},      // an access violation in a timer tick of the modal loop
        {"command", "e0c0ffee 1 0 0"},    // in a posted command dispatched by the modal loop
    };
    for (const Case& c : cases) {
        ProbeResult result = RunProbe(c.mode);
        EXPECT_EQ(result.record, c.record) << c.mode;
        EXPECT_EQ(result.exitCode, 0u) << c.mode;
    }
}

TEST(CrashGuard, LeavesOtherThreadsAndQuietRunsAlone)
{
    ProbeResult quiet = RunProbe("none");
    EXPECT_EQ(quiet.record, "");
    EXPECT_EQ(quiet.exitCode, 0u);

    // An exception on another thread is the system's to handle: the process
    // ends with the exception's code, and the crash handler is not called.
    ProbeResult other = RunProbe("thread");
    EXPECT_EQ(other.record, "");
    EXPECT_EQ(other.exitCode, kProbeCode);
}

} // namespace
