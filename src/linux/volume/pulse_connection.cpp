// The mixer's connection: one context per attempt, and the reconnection
// backoff while the server is away.
#include "linux/volume/pulse_state.h"

#include <pulse/rtclock.h>
#include <pulse/subscribe.h>
#include <pulse/timeval.h>

namespace {

constexpr char kClientName[] = "Sonaro";
// Reconnection waits double from the first to the last value and stay there:
// quick when the server merely restarted, idle while it is away for good.
constexpr int kFirstRetryMs = 100;
constexpr int kLastRetryMs = 2000;

void Attempt(PulseState& state);

void OnRetryTimer(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* userdata)
{
    auto& state = *static_cast<PulseState*>(userdata);
    api->time_free(event);
    state.retry = nullptr;
    Attempt(state);
}

void DropContext(PulseState& state)
{
    if (state.retry) {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(state.loop);
        api->time_free(state.retry);
        state.retry = nullptr;
    }
    if (!state.context)
        return;
    pa_context_set_state_callback(state.context, nullptr, nullptr);
    pa_context_set_subscribe_callback(state.context, nullptr, nullptr);
    pa_context_disconnect(state.context);
    pa_context_unref(state.context);
    state.context = nullptr;
}

// A context connects once; each attempt gets a new one. It is made before
// its wait so the wait can run on the monotonic clock (a clock set back at
// login must not hold the reconnection up).
bool MakeContext(PulseState& state)
{
    state.context = pa_context_new(pa_threaded_mainloop_get_api(state.loop), kClientName);
    return state.context != nullptr;
}

void ScheduleRetry(PulseState& state)
{
    DropContext(state);
    if (!MakeContext(state))
        return; // out of memory: nothing sensible is left to try
    state.retry = pa_context_rttime_new(state.context,
                                        pa_rtclock_now() + static_cast<pa_usec_t>(state.retryMs) * PA_USEC_PER_MSEC,
                                        OnRetryTimer, &state);
    state.retryMs = state.retryMs * 2 > kLastRetryMs ? kLastRetryMs : state.retryMs * 2;
}

void OnStateChange(pa_context* context, void* userdata)
{
    auto& state = *static_cast<PulseState*>(userdata);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        state.retryMs = kFirstRetryMs;
        TrackSinks(state, context);
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // A dead context cannot be revived; a later attempt makes a new one,
        // and looks the default sink up by name, since indices change.
        MarkDisconnected(state);
        ScheduleRetry(state);
        break;
    default:
        break;
    }
}

void Attempt(PulseState& state)
{
    ++state.attempts;
    pa_context_set_state_callback(state.context, OnStateChange, &state);
    // No autospawn: a tray utility must not start a sound server of its own.
    // A failure on the spot may already have run the state callback, which
    // then scheduled the next attempt itself.
    if (pa_context_connect(state.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && !state.retry)
        ScheduleRetry(state);
}

} // namespace

bool StartPulseConnection(PulseState& state)
{
    if (state.loop)
        return true;
    state.loop = pa_threaded_mainloop_new();
    if (!state.loop)
        return false;
    pa_threaded_mainloop_set_name(state.loop, "sonaro-pulse");
    if (pa_threaded_mainloop_start(state.loop) < 0) {
        pa_threaded_mainloop_free(state.loop);
        state.loop = nullptr;
        return false;
    }
    LoopLock lock(state);
    state.retryMs = kFirstRetryMs;
    if (MakeContext(state))
        Attempt(state);
    return true;
}

void StopPulseConnection(PulseState& state)
{
    if (!state.loop)
        return;
    {
        LoopLock lock(state);
        DropContext(state);
        state.defaultSink.clear();
    }
    pa_threaded_mainloop_stop(state.loop);
    pa_threaded_mainloop_free(state.loop);
    state.loop = nullptr;
    MarkDisconnected(state);
}
