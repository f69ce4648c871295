#include "windows/app/crash_guard.h"

// mingw-w64's g++ has no __try/__except, so the guard is the top-level
// exception filter, answering only for the guarded thread. It is reached once
// no frame on that thread has handled the exception, which is what an
// __except around the whole body would have seen.

namespace {

DWORD s_guardedThread = 0;
CrashHandler s_onCrash = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER s_previousFilter = nullptr;
volatile LONG s_crashing = 0;

LONG WINAPI GuardFilter(EXCEPTION_POINTERS* lpExceptionInfo)
{
    if (GetCurrentThreadId() != s_guardedThread)
        return s_previousFilter ? s_previousFilter(lpExceptionInfo) : EXCEPTION_CONTINUE_SEARCH;
    // A second fault while the crash handler or the process's own shutdown
    // runs must not loop back into the handler.
    if (InterlockedExchange(&s_crashing, 1) != 0)
        TerminateProcess(GetCurrentProcess(), 0);
    s_onCrash(lpExceptionInfo);
    ExitProcess(0);
}

// 64-bit Windows 7 swallows exceptions that cross a kernel callback (a window
// procedure called from inside a system call) unless the process asks
// otherwise; later systems may lack the call, hence the lookup.
void StopSwallowingCallbackExceptions()
{
    constexpr DWORD kCallbackFilterEnabled = 0x1; // PROCESS_CALLBACK_FILTER_ENABLED
    using GetPolicyFn = BOOL(WINAPI*)(LPDWORD);
    using SetPolicyFn = BOOL(WINAPI*)(DWORD);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto getPolicy = reinterpret_cast<GetPolicyFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "GetProcessUserModeExceptionPolicy")));
    auto setPolicy = reinterpret_cast<SetPolicyFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetProcessUserModeExceptionPolicy")));
    DWORD flags = 0;
    if (getPolicy && setPolicy && getPolicy(&flags))
        setPolicy(flags & ~kCallbackFilterEnabled);

    // DispatchMessage swallows exceptions from timer procedures by default.
    BOOL suppress = FALSE;
    SetUserObjectInformationW(GetCurrentProcess(), UOI_TIMERPROC_EXCEPTION_SUPPRESSION, &suppress,
                              sizeof(suppress));
}

} // namespace

int RunGuarded(int (*body)(void* context), void* context, CrashHandler onCrash)
{
    s_guardedThread = GetCurrentThreadId();
    s_onCrash = onCrash;
    StopSwallowingCallbackExceptions();
    s_previousFilter = SetUnhandledExceptionFilter(GuardFilter);
    int result = body(context);
    SetUnhandledExceptionFilter(s_previousFilter);
    s_guardedThread = 0;
    return result;
}
