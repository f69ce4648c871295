// Threading: libpulse's threaded main loop runs every callback below on its
// own thread with the loop's lock held. The engine's reads take only the
// cache's mutex, so a read never waits for the server; a write takes the
// loop's lock (to use the context) and then the cache's mutex, in that order
// everywhere.
#include "linux/volume/pulse_mixer.h"

#include "core/volume/volume_mixer.h"
#include "linux/volume/sink_volume.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/rtclock.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace {

constexpr char kClientName[] = "Sonaro";
// Reconnection waits double from the first to the last value and stay there:
// quick when the server merely restarted, idle while it is away for good.
constexpr int kFirstRetryMs = 100;
constexpr int kLastRetryMs = 2000;

// What the engine reads, as the server last reported it (or as last written).
struct SinkCache {
    bool ready = false; // connected and the default sink's volume known
    std::string name;
    uint32_t index = PA_INVALID_INDEX;
    pa_cvolume volume{};
    pa_channel_map map{};
    int pendingWrites = 0;
};

struct Mixer {
    pa_threaded_mainloop* loop = nullptr;
    // The members below belong to the loop's thread (or its lock's holder).
    pa_context* context = nullptr;
    pa_time_event* retry = nullptr;
    int retryMs = kFirstRetryMs;
    std::string defaultSink;

    std::mutex cacheMutex;
    std::condition_variable cacheChanged;
    SinkCache cache;

    std::mutex handlerMutex;
    PulseChangeHandler handler = nullptr;
    void* handlerContext = nullptr;

    std::atomic<unsigned> attempts{0};
};

Mixer g_mixer;

void AnnounceChange()
{
    PulseChangeHandler handler;
    void* context;
    {
        std::lock_guard<std::mutex> lock(g_mixer.handlerMutex);
        handler = g_mixer.handler;
        context = g_mixer.handlerContext;
    }
    if (handler)
        handler(context);
}

// Reads fail from now on. Not announced: a reading that fails is no new
// level, and announcing it would show silence nobody chose.
void MarkDisconnected()
{
    {
        std::lock_guard<std::mutex> lock(g_mixer.cacheMutex);
        g_mixer.cache = SinkCache{};
    }
    g_mixer.cacheChanged.notify_all();
}

void MarkNoSink()
{
    std::lock_guard<std::mutex> lock(g_mixer.cacheMutex);
    g_mixer.cache.ready = false;
}

void Attempt();

void OnRetryTimer(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void*)
{
    api->time_free(event);
    g_mixer.retry = nullptr;
    Attempt();
}

void DropContext()
{
    if (g_mixer.retry) {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(g_mixer.loop);
        api->time_free(g_mixer.retry);
        g_mixer.retry = nullptr;
    }
    if (!g_mixer.context)
        return;
    pa_context_set_state_callback(g_mixer.context, nullptr, nullptr);
    pa_context_set_subscribe_callback(g_mixer.context, nullptr, nullptr);
    pa_context_disconnect(g_mixer.context);
    pa_context_unref(g_mixer.context);
    g_mixer.context = nullptr;
}

// A context connects once; each attempt gets a new one. It is made before
// its wait so the wait can run on the monotonic clock (a clock set back at
// login must not hold the reconnection up).
bool MakeContext()
{
    g_mixer.context = pa_context_new(pa_threaded_mainloop_get_api(g_mixer.loop), kClientName);
    return g_mixer.context != nullptr;
}

void ScheduleRetry()
{
    DropContext();
    if (!MakeContext())
        return; // out of memory: nothing sensible is left to try
    g_mixer.retry = pa_context_rttime_new(g_mixer.context,
                                          pa_rtclock_now() + static_cast<pa_usec_t>(g_mixer.retryMs) * PA_USEC_PER_MSEC,
                                          OnRetryTimer, nullptr);
    g_mixer.retryMs = g_mixer.retryMs * 2 > kLastRetryMs ? kLastRetryMs : g_mixer.retryMs * 2;
}

// Runs an introspection request whose operation we never wait on.
void Forget(pa_operation* operation)
{
    if (operation)
        pa_operation_unref(operation);
}

void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void*)
{
    if (eol < 0) {
        // The default sink named by the server is gone (or not there yet):
        // nothing to read until the server names another one.
        MarkNoSink();
        return;
    }
    if (!info || !info->name || g_mixer.defaultSink != info->name)
        return; // the end of the list, or an answer about a sink no longer the default
    if (!IsUsableSinkVolume(info->volume, info->channel_map))
        return;
    {
        std::lock_guard<std::mutex> lock(g_mixer.cacheMutex);
        SinkCache& cache = g_mixer.cache;
        const bool otherSink = !cache.ready || cache.name != info->name;
        // While our own writes are on their way this answer may predate them;
        // the last write's acknowledgement asks again.
        if (!otherSink && cache.pendingWrites > 0)
            return;
        cache.ready = true;
        cache.name = info->name;
        cache.index = info->index;
        cache.volume = info->volume;
        cache.map = info->channel_map;
    }
    g_mixer.cacheChanged.notify_all();
    AnnounceChange();
}

void AskForDefaultSink()
{
    if (g_mixer.context && !g_mixer.defaultSink.empty())
        Forget(pa_context_get_sink_info_by_name(g_mixer.context, g_mixer.defaultSink.c_str(), OnSinkInfo, nullptr));
}

void OnServerInfo(pa_context*, const pa_server_info* info, void*)
{
    const char* name = info && info->default_sink_name ? info->default_sink_name : "";
    g_mixer.defaultSink = name;
    if (g_mixer.defaultSink.empty()) {
        MarkNoSink();
        return;
    }
    AskForDefaultSink();
}

void AskForServerInfo()
{
    if (g_mixer.context)
        Forget(pa_context_get_server_info(g_mixer.context, OnServerInfo, nullptr));
}

void OnEvent(pa_context*, pa_subscription_event_type_t type, uint32_t index, void*)
{
    const unsigned facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const unsigned kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        AskForServerInfo(); // the default sink may have changed
    } else if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
        if (kind != PA_SUBSCRIPTION_EVENT_CHANGE) {
            AskForServerInfo(); // a sink came or went: the default may be another one now
        } else {
            uint32_t ours;
            {
                std::lock_guard<std::mutex> lock(g_mixer.cacheMutex);
                ours = g_mixer.cache.index;
            }
            if (index == ours)
                AskForDefaultSink();
        }
    }
}

void OnStateChange(pa_context* context, void*)
{
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        g_mixer.retryMs = kFirstRetryMs;
        pa_context_set_subscribe_callback(context, OnEvent, nullptr);
        Forget(pa_context_subscribe(
            context, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
            nullptr, nullptr));
        AskForServerInfo();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // A dead context cannot be revived; a later attempt makes a new one,
        // and looks the default sink up by name, since indices change.
        MarkDisconnected();
        ScheduleRetry();
        break;
    default:
        break;
    }
}

void Attempt()
{
    ++g_mixer.attempts;
    pa_context_set_state_callback(g_mixer.context, OnStateChange, nullptr);
    // No autospawn: a tray utility must not start a sound server of its own.
    // A failure on the spot may already have run the state callback, which
    // then scheduled the next attempt itself.
    if (pa_context_connect(g_mixer.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && !g_mixer.retry)
        ScheduleRetry();
}

void OnWriteDone(pa_context*, int, void*)
{
    bool last;
    {
        std::lock_guard<std::mutex> lock(g_mixer.cacheMutex);
        if (g_mixer.cache.pendingWrites > 0)
            --g_mixer.cache.pendingWrites;
        last = g_mixer.cache.pendingWrites == 0;
    }
    g_mixer.cacheChanged.notify_all();
    // Whether the server took the volume or refused it, its own answer now
    // replaces what the write put into the cache.
    if (last)
        AskForDefaultSink();
}

// Owns the loop's lock for one scope.
class LoopLock {
public:
    LoopLock() { pa_threaded_mainloop_lock(g_mixer.loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(g_mixer.loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;
};

template <typename Condition>
bool WaitForCache(int timeoutMs, Condition condition)
{
    std::unique_lock<std::mutex> lock(g_mixer.cacheMutex);
    return g_mixer.cacheChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                         [&] { return condition(g_mixer.cache); });
}

} // namespace

bool StartPulseMixer()
{
    if (g_mixer.loop)
        return true;
    g_mixer.loop = pa_threaded_mainloop_new();
    if (!g_mixer.loop)
        return false;
    pa_threaded_mainloop_set_name(g_mixer.loop, "sonaro-pulse");
    if (pa_threaded_mainloop_start(g_mixer.loop) < 0) {
        pa_threaded_mainloop_free(g_mixer.loop);
        g_mixer.loop = nullptr;
        return false;
    }
    LoopLock lock;
    g_mixer.retryMs = kFirstRetryMs;
    if (MakeContext())
        Attempt();
    return true;
}

void StopPulseMixer()
{
    if (!g_mixer.loop)
        return;
    {
        LoopLock lock;
        DropContext();
        g_mixer.defaultSink.clear();
    }
    pa_threaded_mainloop_stop(g_mixer.loop);
    pa_threaded_mainloop_free(g_mixer.loop);
    g_mixer.loop = nullptr;
    MarkDisconnected();
}

bool WaitForPulseSink(int timeoutMs)
{
    return WaitForCache(timeoutMs, [](const SinkCache& cache) { return cache.ready; });
}

bool WaitForPulseWrites(int timeoutMs)
{
    return WaitForCache(timeoutMs, [](const SinkCache& cache) { return cache.pendingWrites == 0; });
}

void SetPulseChangeHandler(PulseChangeHandler handler, void* context)
{
    std::lock_guard<std::mutex> lock(g_mixer.handlerMutex);
    g_mixer.handler = handler;
    g_mixer.handlerContext = context;
}

unsigned PulseConnectAttempts()
{
    return g_mixer.attempts.load();
}

// Both device identities of the engine lead to the server's default sink.
unsigned ReadDevicePair(VolumeDevice, uint32_t* pair)
{
    std::lock_guard<std::mutex> lock(g_mixer.cacheMutex);
    if (!g_mixer.cache.ready)
        return kMixerError;
    *pair = PairFromSinkVolume(g_mixer.cache.volume, g_mixer.cache.map);
    return kMixerNoError;
}

unsigned WriteFirstDevicePair(uint32_t pair)
{
    if (!g_mixer.loop)
        return kMixerError;
    {
        LoopLock loopLock;
        if (!g_mixer.context || pa_context_get_state(g_mixer.context) != PA_CONTEXT_READY)
            return kMixerError;
        std::string name;
        pa_cvolume volume;
        {
            std::lock_guard<std::mutex> lock(g_mixer.cacheMutex);
            SinkCache& cache = g_mixer.cache;
            if (!cache.ready)
                return kMixerError;
            volume = SinkVolumeFromPair(pair, cache.volume, cache.map);
            name = cache.name;
            // The next reading shows this write at once, without a round trip.
            cache.volume = volume;
            ++cache.pendingWrites;
        }
        pa_operation* operation =
            pa_context_set_sink_volume_by_name(g_mixer.context, name.c_str(), &volume, OnWriteDone, nullptr);
        if (!operation) {
            {
                std::lock_guard<std::mutex> lock(g_mixer.cacheMutex);
                --g_mixer.cache.pendingWrites;
            }
            AskForDefaultSink(); // undo what the cache took on trust
            return kMixerError;
        }
        pa_operation_unref(operation);
    }
    AnnounceChange();
    return kMixerNoError;
}
