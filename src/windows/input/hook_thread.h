// The mouse-wheel trigger: a thread with a desktop-wide low-level mouse hook.
#pragma once

#include <windows.h>

DWORD WINAPI HookThreadProc(LPVOID parameter);

// Exported by Sonaro.exe under this undecorated name.
extern "C" __declspec(dllexport) LRESULT CALLBACK SN_MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam);
