// The engine's reads and writes of the default sink's volume, through the
// cache: a read never waits for the server, and a write shows in the next
// read at once.
#include "linux/volume/pulse_state.h"

#include "core/volume/volume_mixer.h"
#include "linux/volume/sink_volume.h"

#include <pulse/introspect.h>

namespace {

void OnWriteDone(pa_context*, int, void* userdata)
{
    auto& state = *static_cast<PulseState*>(userdata);
    bool last;
    {
        std::lock_guard<std::mutex> lock(state.cacheMutex);
        if (state.cache.pendingWrites > 0)
            --state.cache.pendingWrites;
        last = state.cache.pendingWrites == 0;
    }
    state.cacheChanged.notify_all();
    // Whether the server took the volume or refused it, its own answer now
    // replaces what the write put into the cache.
    if (last)
        AskForDefaultSink(state);
}

} // namespace

// Both device identities of the engine lead to the server's default sink.
unsigned ReadSinkPair(PulseState& state, uint32_t* pair)
{
    std::lock_guard<std::mutex> lock(state.cacheMutex);
    if (!state.cache.ready)
        return kMixerError;
    *pair = PairFromSinkVolume(state.cache.volume, state.cache.map);
    return kMixerNoError;
}

namespace {

// One write to the default sink: `take` puts it into the cache, so the next
// reading shows it at once, without a round trip; `send` asks the server for
// the same on the sink of that name.
template <typename Take, typename Send>
unsigned WriteSink(PulseState& state, Take take, Send send)
{
    if (!state.loop)
        return kMixerError;
    {
        LoopLock loopLock(state);
        if (!state.context || pa_context_get_state(state.context) != PA_CONTEXT_READY)
            return kMixerError;
        std::string name;
        {
            std::lock_guard<std::mutex> lock(state.cacheMutex);
            SinkCache& cache = state.cache;
            if (!cache.ready)
                return kMixerError;
            take(cache);
            name = cache.name;
            ++cache.pendingWrites;
        }
        pa_operation* operation = send(name.c_str());
        if (!operation) {
            {
                std::lock_guard<std::mutex> lock(state.cacheMutex);
                --state.cache.pendingWrites;
            }
            AskForDefaultSink(state); // undo what the cache took on trust
            return kMixerError;
        }
        pa_operation_unref(operation);
    }
    state.announce();
    return kMixerNoError;
}

// A write of the volume, made by makeVolume from the cache.
template <typename MakeVolume>
unsigned WriteSinkVolume(PulseState& state, MakeVolume makeVolume)
{
    pa_cvolume volume;
    return WriteSink(
        state, [&](SinkCache& cache) { cache.volume = volume = makeVolume(cache); },
        [&](const char* name) {
            return pa_context_set_sink_volume_by_name(state.context, name, &volume, OnWriteDone, &state);
        });
}

} // namespace

unsigned WriteSinkPair(PulseState& state, uint32_t pair)
{
    return WriteSinkVolume(state,
                           [pair](const SinkCache& cache) { return SinkVolumeFromPair(pair, cache.volume, cache.map); });
}

unsigned ReadSinkLevel(PulseState& state, uint32_t* left, bool* muted)
{
    std::lock_guard<std::mutex> lock(state.cacheMutex);
    if (!state.cache.ready)
        return kMixerError;
    *left = LeftLevelFromSinkVolume(state.cache.volume, state.cache.map);
    *muted = state.cache.muted;
    return kMixerNoError;
}

// Only the volume: the server keeps the mute switch as the user left it.
unsigned WriteSinkLevel(PulseState& state, uint32_t left)
{
    return WriteSinkVolume(state,
                           [left](const SinkCache& cache) { return SinkVolumeAtLevel(left, cache.volume, cache.map); });
}

unsigned ToggleSinkMute(PulseState& state)
{
    bool muted = false;
    return WriteSink(
        state, [&](SinkCache& cache) { cache.muted = muted = !cache.muted; },
        [&](const char* name) {
            return pa_context_set_sink_mute_by_name(state.context, name, muted ? 1 : 0, OnWriteDone, &state);
        });
}
