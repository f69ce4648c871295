// The volume of one application: the audio sessions, on the default playback
// endpoint, of the process that owns a window and of its descendants (a
// browser plays from child processes). Each session steps from its own
// level; the output's volume is left alone. Called on the volume thread only:
// every call here may wait for the audio service.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct AppStepResult {
    bool found = false;  // at least one session was stepped
    std::wstring name;   // the application's name; never empty when found
    double percent = 0;  // the first session's new level
};

// Steps the application whose top-level window lies under the screen point.
AppStepResult StepApplicationAt(POINT point, bool up, double step);

// Steps the sessions of the process and its descendants.
AppStepResult StepApplicationOfProcess(DWORD processId, bool up, double step);

// One running process as a snapshot lists it.
struct ProcessEntry {
    DWORD id = 0;
    DWORD parent = 0;
    ULONGLONG created = 0; // creation time in 100 ns units; 0 when unknown
};

// The root and every process descending from it. A process id is reused once
// its process has ended, so a "child" created before its parent is the
// orphan of an earlier process of that id, not ours.
std::vector<DWORD> ProcessFamily(DWORD root, const std::vector<ProcessEntry>& processes);

// The name to show: the executable's description, else the session's display
// name, else the executable's file name without ".exe".
std::wstring ChooseAppName(const std::wstring& description, const std::wstring& displayName,
                           const std::wstring& imagePath);
