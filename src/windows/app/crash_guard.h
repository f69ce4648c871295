// The main thread's crash guard: a structured exception that nothing on that
// thread handles goes to a crash handler, then the process ends with code 0.
#pragma once

#include <windows.h>

using CrashHandler = void (*)(EXCEPTION_POINTERS* exceptionInfo);

// Runs body(context) on the calling thread under the guard and returns its
// result. Exceptions on other threads are left to the system.
int RunGuarded(int (*body)(void* context), void* context, CrashHandler onCrash);
