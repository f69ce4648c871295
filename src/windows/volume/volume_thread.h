// The volume thread: the one place where the wheel's steps are made.
//
// Every mouse event of the desktop waits for the thread that holds the
// low-level hook, so that thread must never wait for audio: an endpoint
// that takes its time (a headset reconnecting, the audio service
// restarting) would freeze the cursor for every program and get the hook
// removed. The hook hands its steps to this thread instead, which owns its
// own mixer: the steps, the endpoint look-ups and their retries.
#pragma once

#include <windows.h>

#include "windows/volume/app_volume.h"

// Starts the thread; later calls do nothing. False when it cannot run.
bool StartVolumeThread();

// After each run of steps the volume thread posts the message to the window,
// so that the change is announced at once instead of at the next poll. Set
// before the hook thread starts; null posts nothing.
void SetStepListener(HWND window, UINT message);

// After each step of an application the volume thread posts the message to
// the window, which then takes the result; set before the hook thread
// starts, null posts nothing.
void SetAppStepListener(HWND window, UINT message);
// The latest application step's result, once: false when none waits.
bool TakeAppStepResult(AppStepResult* result);

// What the hook asks of the volume thread.
enum class VolumeRequestKind : unsigned char {
    Step,       // the output one step up or down
    ToggleMute, // the output's mute flipped
    AppStep,    // the application under `point` one step up or down
};

struct VolumeRequest {
    VolumeRequestKind kind = VolumeRequestKind::Step;
    bool up = false;
    POINT point = {}; // screen position of the event, for AppStep
};

// Hands one request to the volume thread and wakes it, without waiting.
// Called by the hook procedure, which runs on one thread only: the ring
// behind it has a single producer. False when the ring was full and the
// request dropped.
bool QueueVolumeRequest(const VolumeRequest& request);

// The same for one step of the output.
bool QueueWheelStep(bool up);

// Stops the volume thread from any thread: no queued step is made any more,
// only one already under way finishes, and then the thread stays idle until
// the process ends.
void StopVolumeThread();

// Steps dropped because the ring was full, since the start.
unsigned long DroppedWheelSteps();

// Steps queued and not yet made; for tests.
unsigned long WheelStepsOutstanding();

// The volume thread's id, or 0 before it runs; for tests.
DWORD VolumeThreadId();
// True once a stopped volume thread has finished its last step; for tests.
bool VolumeThreadParked();
