// The mouse-wheel trigger: a thread with a desktop-wide low-level mouse hook.
//
// The system removes a low-level hook, without a word, once its procedure
// answers too slowly, and hooks can be lost across sleep and a locked session.
// So the hook procedure only decides (message, delta, combination, trigger
// option) and leaves the step to its thread's message loop, which makes it
// right after the hook has returned; and the thread puts its hook back in
// place whenever it may have been lost.
#pragma once

#include <windows.h>

DWORD WINAPI HookThreadProc(LPVOID parameter);

// Exported by Sonaro.exe under this undecorated name.
extern "C" __declspec(dllexport) LRESULT CALLBACK SN_MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam);

// Makes the steps the hook procedure has decided on the calling thread, in
// order. The hook thread's message loop calls it after every message, so each
// step follows right after the hook has answered; a thread that calls the
// hook procedure itself (a benchmark) calls it the same way.
void RunPendingWheelSteps();

// Takes the hook away and ends the hook thread, from any thread: after a
// crash no wheel event may step in the damaged process.
void StopWheelHook();

// The hook in force, or null while there is none.
HHOOK InstalledMouseHook();

// How the hook thread installs its hook; tests put a failing one in place.
using HookInstaller = HHOOK(WINAPI*)(int idHook, HOOKPROC procedure, HINSTANCE module, DWORD threadId);
void SetHookInstaller(HookInstaller installer);
