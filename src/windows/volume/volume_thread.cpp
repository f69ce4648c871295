#include "windows/volume/volume_thread.h"

#include <atomic>
#include <mutex>

#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "core/volume/volume_control.h"
#include "windows/volume/app_volume.h"
#include "windows/volume/step_ring.h"
#include "windows/volume/system_mixer.h"

namespace {

// More than anybody turns a wheel while an endpoint hangs. A full ring drops
// the step (and counts it): the hook may neither wait nor step itself, and
// the volume thread has then been stuck for seconds, so a pile of stale
// notches made later would surprise more than losing them.
constexpr unsigned kRingCapacity = 1024;
// While the thread has no endpoint it looks for one this often.
constexpr DWORD kLookUpTickMs = 1000;

StepRing<VolumeRequest, kRingCapacity> s_ring;
std::atomic<unsigned long> s_dropped{0};
std::atomic<unsigned long> s_queued{0};
std::atomic<unsigned long> s_made{0};
std::atomic<bool> s_stopped{false};
std::atomic<bool> s_parked{false};
std::atomic<DWORD> s_threadId{0};
std::atomic<bool> s_started{false};
std::atomic<HWND> s_listener{nullptr};
std::atomic<UINT> s_listenerMessage{0};
std::atomic<HWND> s_appListener{nullptr};
std::atomic<UINT> s_appListenerMessage{0};
// The latest application step's result, until its listener takes it: a burst
// of notches shows only where it ended.
std::mutex s_appResultLock;
AppStepResult s_appResult;
bool s_appResultWaiting = false;
// Auto-reset: one wake-up covers every step queued before the thread runs.
HANDLE s_wake = nullptr;
// Under Wine setting an event is a round trip to the server, paid inside the
// hook: it is set only when the thread is about to wait, so a burst pays one
// wake-up. Lost wake-ups are ruled out by the fences on both sides (see
// WaitForWork and QueueWheelStep): either the thread sees the step before it
// waits, or the hook sees the thread waiting and sets the event.
std::atomic<bool> s_sleeping{false};

// An application's sessions, never the output: the output monitor has
// nothing to announce, so only the application's own listener hears of it.
void StepApplication(const VolumeRequest& request)
{
    AppStepResult result = StepApplicationAt(request.point, request.up, ReadOptionDWORD(opt::kChangeStep, 5));
    {
        const std::lock_guard<std::mutex> lock(s_appResultLock);
        s_appResult = std::move(result);
        s_appResultWaiting = true;
    }
    if (HWND listener = s_appListener.load())
        PostMessageW(listener, s_appListenerMessage.load(), 0, 0);
}

void MakeQueuedSteps()
{
    VolumeRequest request;
    bool stepped = false;
    // Checked before every step: a stop ends the queue, not just the batch.
    while (!s_stopped.load() && s_ring.Pop(&request)) {
        switch (request.kind) {
        case VolumeRequestKind::Step:
            StepVolume(request.up);
            stepped = true;
            break;
        case VolumeRequestKind::ToggleMute:
            // With only the wave-output volume there is no switch: nothing.
            stepped = ToggleSystemMute() || stepped;
            break;
        case VolumeRequestKind::AppStep:
            StepApplication(request);
            break;
        }
        s_made.fetch_add(1);
    }
    // One message for the run: the monitor compares with the last level it
    // saw, so it announces each change once however often it is asked.
    if (stepped && !s_stopped.load())
        if (HWND listener = s_listener.load())
            PostMessageW(listener, s_listenerMessage.load(), 0, 0);
}

// Stopping comes after a crash: the thread then touches nothing more, not
// even its own clean-up (releasing the endpoint, leaving the apartment), and
// waits for the process to end.
[[noreturn]] void Park()
{
    s_parked = true;
    for (;;)
        Sleep(INFINITE);
}

// Waits for a step, a message or the tick; returns at once when a step is
// already queued.
DWORD WaitForWork(DWORD tick)
{
    s_sleeping.store(true, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!s_ring.Empty()) {
        // The hook may have seen the flag and set the event as well: the next
        // wait then returns at once and finds nothing, which costs nothing.
        s_sleeping.store(false, std::memory_order_relaxed);
        return WAIT_OBJECT_0;
    }
    const DWORD woke = MsgWaitForMultipleObjectsEx(1, &s_wake, tick, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    s_sleeping.store(false, std::memory_order_relaxed);
    return woke;
}

DWORD WINAPI VolumeThreadProc(LPVOID)
{
    s_threadId = GetCurrentThreadId();
    // Find the output device now, so that the first step does not pay for it.
    PrepareSystemMixer();
    for (;;) {
        // With an endpoint the device watch tells of changes: no tick.
        const DWORD tick = SystemMixerHasEndpoint() ? INFINITE : kLookUpTickMs;
        const DWORD woke = WaitForWork(tick);
        if (s_stopped.load())
            Park();
        MakeQueuedSteps();
        if (s_stopped.load())
            Park();
        if (woke == WAIT_TIMEOUT)
            PrepareSystemMixer();
        // The apartment's own messages (COM may post some to this thread).
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }
}

} // namespace

bool StartVolumeThread()
{
    if (s_started.exchange(true))
        return s_wake != nullptr;
    s_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!s_wake)
        return false;
    HANDLE thread = CreateThread(nullptr, 0, VolumeThreadProc, nullptr, 0, nullptr);
    // The thread runs for the life of the process; nothing waits for it.
    if (!thread)
        return false;
    CloseHandle(thread);
    return true;
}

void SetStepListener(HWND window, UINT message)
{
    s_listenerMessage = message;
    s_listener = window;
}

void SetAppStepListener(HWND window, UINT message)
{
    s_appListenerMessage = message;
    s_appListener = window;
}

bool TakeAppStepResult(AppStepResult* result)
{
    const std::lock_guard<std::mutex> lock(s_appResultLock);
    if (!s_appResultWaiting)
        return false;
    *result = std::move(s_appResult);
    s_appResultWaiting = false;
    return true;
}

bool QueueWheelStep(bool up)
{
    VolumeRequest request;
    request.up = up;
    return QueueVolumeRequest(request);
}

bool QueueVolumeRequest(const VolumeRequest& request)
{
    if (!s_ring.Push(request)) {
        s_dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    s_queued.fetch_add(1);
    // Pairs with the fence in WaitForWork: the step is published before the
    // flag is read. Only the first step after the thread went to sleep wakes
    // it; the others find the flag already cleared.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (s_sleeping.load(std::memory_order_relaxed) && s_sleeping.exchange(false) && s_wake)
        SetEvent(s_wake);
    return true;
}

void StopVolumeThread()
{
    s_stopped = true;
    if (s_wake)
        SetEvent(s_wake);
}

unsigned long DroppedWheelSteps()
{
    return s_dropped.load();
}

unsigned long WheelStepsOutstanding()
{
    return s_queued.load() - s_made.load();
}

DWORD VolumeThreadId()
{
    return s_threadId.load();
}

bool VolumeThreadParked()
{
    return s_parked.load();
}
