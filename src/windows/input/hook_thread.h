// The mouse-wheel trigger: a thread with a desktop-wide low-level mouse hook.
//
// The system removes a low-level hook, without a word, once its procedure
// answers too slowly, and hooks can be lost across sleep and a locked session.
// So the hook procedure only decides (message, delta, combination, options,
// the icon's kept rectangle) and hands the step or the mute to the volume
// thread; the hook thread does nothing else that could keep an event
// waiting, and puts its hook back in place whenever it may have been lost.
#pragma once

#include <windows.h>

DWORD WINAPI HookThreadProc(LPVOID parameter);

// Exported by Sonaro.exe under this undecorated name. Called on the hook
// thread only (or, in a benchmark, on one thread standing in for it).
extern "C" __declspec(dllexport) LRESULT CALLBACK SN_MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam);

// The hook thread posts the message to the window whenever the option store
// changed, after it has read the store again. Set before the thread starts.
void SetOptionsListener(HWND window, UINT message);

// Takes the hook away, ends the hook thread and stops the volume thread, from
// any thread: after a crash no wheel event may step in the damaged process,
// nor any step still queued.
void StopWheelHook();

// The hook in force, or null while there is none.
HHOOK InstalledMouseHook();

// How the hook thread installs its hook; tests put a failing one in place.
using HookInstaller = HHOOK(WINAPI*)(int idHook, HOOKPROC procedure, HINSTANCE module, DWORD threadId);
void SetHookInstaller(HookInstaller installer);
