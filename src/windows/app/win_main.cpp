// Sonaro's entry point: identity, language, single copy, then the main window.
#include <windows.h>

#include <commctrl.h>

#include "windows/app/crash_guard.h"
#include "windows/app/main_window.h"
#include "windows/outside/components.h"
#include "windows/resources/resource_ids.h"

namespace {

struct StartArguments {
    HINSTANCE instance;
    LPWSTR commandLine;
    int showCommand;
};

int Run(void* context)
{
    const StartArguments& args = *static_cast<StartArguments*>(context);
    g_hInstance = args.instance;
    // The command line is the core library's business, never read here.
    g_core.Init(args.instance, args.commandLine, args.showCommand, L"Orvane Sonaro", L"Sonaro", L"Sonaro",
                L"2.0", 2001);
    g_core.SetBuildInfo(1066, 1, __DATE__, __TIME__);
    g_lang.Init(g_core.GetInstance(), g_core.GetApplicationFullName(), g_core.GetApplicationInternal(), 0);

    // Before anything visible or system-wide: no icon, hook or option write.
    if (g_core.IsSecondCopyRunning()) {
        PNX_ShowInfo(nullptr, g_lang.GetLangString(IDS_RUNNING_HEADLINE), g_lang.GetLangString(IDS_RUNNING_TEXT),
                     g_core.GetApplicationFullName());
        ExitProcess(ERROR_ALREADY_EXISTS);
    }

    // The dialogs' links are SysLink controls.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LINK_CLASS | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    g_lang.ShowDialog(IDD_MAIN, nullptr, MainDlgProc);
    return 0;
}

void HandOverCrash(EXCEPTION_POINTERS* lpExceptionInfo)
{
    g_core.UnhandledException(lpExceptionInfo);
}

} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int nCmdShow)
{
    // Before anything loads a DLL: no later load searches the current folder
    // or PATH, only the program's folder and the system's. Looked up, since
    // Windows 7 has it only with its loader update.
    using SetDirectories = BOOL(WINAPI*)(DWORD);
    if (auto setDirectories = reinterpret_cast<SetDirectories>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories"))))
        setDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    StartArguments args{hInstance, lpCmdLine, nCmdShow};
    return RunGuarded(Run, &args, HandOverCrash);
}
