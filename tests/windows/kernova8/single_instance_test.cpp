// Another copy is seen across real processes, and only while it runs.
#include "core_fixture.h"

#include <string>

namespace {

// Runs the probe beside this executable; its exit code, or -1 when it could
// not be run or did not end in time.
int RunCopyProbe()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring probe(path, length);
    probe = probe.substr(0, probe.find_last_of(L'\\') + 1) + L"kernova8_copy_probe.exe";
    std::wstring commandLine = L"\"" + probe + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(probe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return -1;
    CloseHandle(process.hThread);
    DWORD exitCode = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    else
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}

} // namespace

TEST(SingleCopy, AnotherProcessSeesTheRunningCopyUntilItEnds)
{
    EXPECT_EQ(RunCopyProbe(), 0) << "nobody runs yet";
    {
        KRN_EXECORE running;
        coretest::InitCore(running);
        EXPECT_EQ(running.IsSecondCopyRunning(), 0);
        EXPECT_EQ(RunCopyProbe(), 1);
        EXPECT_EQ(running.IsSecondCopyRunning(), 0) << "the first copy stays the first";
        coretest::InitCore(running);
        EXPECT_EQ(running.IsSecondCopyRunning(), 0) << "a second Init does not see its own mark";
        EXPECT_EQ(RunCopyProbe(), 1);
    }
    EXPECT_EQ(RunCopyProbe(), 0) << "the mark goes with the copy that held it";
}
