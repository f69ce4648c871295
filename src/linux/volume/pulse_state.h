// Inside the mixer: the state its three parts share. The connection
// (pulse_connection.cpp) makes and remakes the context, sink tracking
// (sink_tracking.cpp) keeps the cache current from the server's answers, and
// the volume (sink_access.cpp) reads and writes through the cache.
//
// Threading: libpulse's threaded main loop runs every callback on its own
// thread with the loop's lock held. The engine's reads take only the cache's
// mutex, so a read never waits for the server; a write takes the loop's lock
// (to use the context) and then the cache's mutex, in that order everywhere.
#pragma once

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/thread-mainloop.h>
#include <pulse/volume.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// What the engine reads, as the server last reported it (or as last written).
struct SinkCache {
    bool ready = false; // connected and the default sink's volume known
    std::string name;
    uint32_t index = PA_INVALID_INDEX;
    pa_cvolume volume{};
    pa_channel_map map{};
    bool muted = false;
    int pendingWrites = 0;
};

struct PulseState {
    pa_threaded_mainloop* loop = nullptr;
    // The members below belong to the loop's thread (or its lock's holder).
    pa_context* context = nullptr;
    pa_time_event* retry = nullptr;
    int retryMs = 0;
    std::string defaultSink;

    std::mutex cacheMutex;
    std::condition_variable cacheChanged;
    SinkCache cache;

    std::atomic<unsigned> attempts{0};
    // Tells the owner that the level may have changed; set before the start.
    std::function<void()> announce;

    template <typename Condition>
    bool WaitForCache(int timeoutMs, Condition condition)
    {
        std::unique_lock<std::mutex> lock(cacheMutex);
        return cacheChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return condition(cache); });
    }
};

// Owns the loop's lock for one scope.
class LoopLock {
public:
    explicit LoopLock(PulseState& state)
        : m_loop(state.loop)
    {
        pa_threaded_mainloop_lock(m_loop);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

// pulse_connection.cpp: starts the loop's thread and the first attempt;
// false when the thread cannot be started. Stop ends both; safe when stopped.
bool StartPulseConnection(PulseState& state);
void StopPulseConnection(PulseState& state);

// sink_tracking.cpp, on the loop's thread. A ready context: subscribe and
// look the default sink up. A lost one: reads fail from now on.
void TrackSinks(PulseState& state, pa_context* context);
void MarkDisconnected(PulseState& state);
// Asks the server for the default sink's volume (its answer fills the cache).
void AskForDefaultSink(PulseState& state);

// sink_access.cpp: the engine's seam over the cache.
unsigned ReadSinkPair(PulseState& state, uint32_t* pair);
unsigned WriteSinkPair(PulseState& state, uint32_t pair);
// The same for the level beyond the pair (above 100 %) and the mute switch.
unsigned ReadSinkLevel(PulseState& state, uint32_t* left, bool* muted);
unsigned WriteSinkLevel(PulseState& state, uint32_t left);
// Turns the default sink's mute switch over; the volume stays as it is.
unsigned ToggleSinkMute(PulseState& state);

// stream_step.cpp: steps every stream whose application.process.id passes
// `belongs`; `done` follows on the loop's thread once all are written (or
// never, when the connection goes first). False when the server cannot be asked.
struct AppStepResult {
    bool found = false;  // a stream of the application
    std::string name;    // the first stream's application.name
    double percent = 0;  // its loudest channel after the step
};
bool StepApplicationStreams(PulseState& state, std::function<bool(long)> belongs, bool up, double step,
                            std::function<void(const AppStepResult&)> done);

// Runs an introspection request whose operation we never wait on.
inline void Forget(pa_operation* operation)
{
    if (operation)
        pa_operation_unref(operation);
}
