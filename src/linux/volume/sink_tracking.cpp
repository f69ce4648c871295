// The mixer's sink tracking: the server's events lead to its default sink,
// and the sink's answers fill the cache the engine reads.
#include "linux/volume/pulse_state.h"

#include "linux/volume/sink_volume.h"

#include <pulse/introspect.h>
#include <pulse/subscribe.h>

namespace {

void MarkNoSink(PulseState& state)
{
    std::lock_guard<std::mutex> lock(state.cacheMutex);
    state.cache.ready = false;
}

void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata)
{
    auto& state = *static_cast<PulseState*>(userdata);
    if (eol < 0) {
        // The default sink named by the server is gone (or not there yet):
        // nothing to read until the server names another one.
        MarkNoSink(state);
        return;
    }
    if (!info || !info->name || state.defaultSink != info->name)
        return; // the end of the list, or an answer about a sink no longer the default
    if (!IsUsableSinkVolume(info->volume, info->channel_map))
        return;
    {
        std::lock_guard<std::mutex> lock(state.cacheMutex);
        SinkCache& cache = state.cache;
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
        cache.muted = info->mute != 0;
    }
    state.cacheChanged.notify_all();
    state.announce();
}

void OnServerInfo(pa_context*, const pa_server_info* info, void* userdata)
{
    auto& state = *static_cast<PulseState*>(userdata);
    const char* name = info && info->default_sink_name ? info->default_sink_name : "";
    state.defaultSink = name;
    if (state.defaultSink.empty()) {
        MarkNoSink(state);
        return;
    }
    AskForDefaultSink(state);
}

void AskForServerInfo(PulseState& state)
{
    if (state.context)
        Forget(pa_context_get_server_info(state.context, OnServerInfo, &state));
}

void OnEvent(pa_context*, pa_subscription_event_type_t type, uint32_t index, void* userdata)
{
    auto& state = *static_cast<PulseState*>(userdata);
    const unsigned facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const unsigned kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        AskForServerInfo(state); // the default sink may have changed
    } else if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
        if (kind != PA_SUBSCRIPTION_EVENT_CHANGE) {
            AskForServerInfo(state); // a sink came or went: the default may be another one now
        } else {
            uint32_t ours;
            {
                std::lock_guard<std::mutex> lock(state.cacheMutex);
                ours = state.cache.index;
            }
            if (index == ours)
                AskForDefaultSink(state);
        }
    }
}

} // namespace

void TrackSinks(PulseState& state, pa_context* context)
{
    pa_context_set_subscribe_callback(context, OnEvent, &state);
    Forget(pa_context_subscribe(
        context, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
        nullptr, nullptr));
    AskForServerInfo(state);
}

// Reads fail from now on. Not announced: a reading that fails is no new
// level, and announcing it would show silence nobody chose.
void MarkDisconnected(PulseState& state)
{
    {
        std::lock_guard<std::mutex> lock(state.cacheMutex);
        state.cache = SinkCache{};
    }
    state.cacheChanged.notify_all();
}

void AskForDefaultSink(PulseState& state)
{
    if (state.context && !state.defaultSink.empty())
        Forget(pa_context_get_sink_info_by_name(state.context, state.defaultSink.c_str(), OnSinkInfo, &state));
}
