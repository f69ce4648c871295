// Crashes on purpose under the crash guard, in the place its first argument
// names, and writes what the crash handler was given to the file named by the
// second: "<exception code in hex> <1 when on the guarded thread>".
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "windows/app/crash_guard.h"
#include "windows/outside/components.h"

namespace {

constexpr DWORD kProbeCode = 0xE0C0FFEE;
const char* s_mode = "";
const char* s_recordPath = "";
DWORD s_guardedThread = 0;

void Raise()
{
    RaiseException(kProbeCode, 0, 0, nullptr);
}

void RecordAndHandOver(EXCEPTION_POINTERS* info)
{
    if (FILE* record = std::fopen(s_recordPath, "w")) {
        std::fprintf(record, "%lx %d", info->ExceptionRecord->ExceptionCode,
                     GetCurrentThreadId() == s_guardedThread ? 1 : 0);
        std::fclose(record);
    }
    g_core.UnhandledException(info);
}

INT_PTR CALLBACK ProbeDlgProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        if (std::strcmp(s_mode, "initdialog") == 0)
            Raise();
        SetTimer(dialog, 1, 50, nullptr);
        return TRUE;
    case WM_TIMER:
        if (std::strcmp(s_mode, "timer") == 0)
            *static_cast<volatile int*>(nullptr) = 1; // an access violation inside the modal loop
        if (std::strcmp(s_mode, "command") == 0)
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
    case WM_COMMAND:
        Raise();
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR ShowProbeDialog()
{
    // An empty, invisible popup template is all the modal loop needs.
    struct {
        DLGTEMPLATE header;
        WORD menu, windowClass, title;
    } tpl = {};
    tpl.header.style = WS_POPUP;
    tpl.header.cx = 40;
    tpl.header.cy = 20;
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &tpl.header, nullptr, ProbeDlgProc, 0);
}

DWORD WINAPI OtherThread(LPVOID)
{
    Raise();
    return 0;
}

int Body(void*)
{
    if (std::strcmp(s_mode, "body") == 0)
        Raise();
    if (std::strcmp(s_mode, "thread") == 0) {
        HANDLE thread = CreateThread(nullptr, 0, OtherThread, nullptr, 0, nullptr);
        WaitForSingleObject(thread, 30000);
        return 0;
    }
    if (std::strcmp(s_mode, "none") != 0)
        ShowProbeDialog();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    s_mode = argv[1];
    s_recordPath = argv[2];
    // The crash handler names the program from the core's identity.
    g_core.Init(GetModuleHandleW(nullptr), L"", SW_SHOWNORMAL, L"Orvane Sonaro", L"Sonaro", L"Sonaro", L"2.0", 2001);
    s_guardedThread = GetCurrentThreadId();
    return RunGuarded(Body, nullptr, RecordAndHandOver);
}
