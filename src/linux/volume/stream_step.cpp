// The volume of one application's streams (sink inputs): listed on the
// loop's thread, each stream stepped from its own level, its balance kept.
#include "linux/volume/pulse_state.h"

#include <pulse/introspect.h>
#include <pulse/proplist.h>

#include <cstdlib>
#include <memory>

#include "core/volume/level_step.h"

namespace {

struct StreamStep {
    PulseState* state;
    std::function<bool(long)> belongs;
    bool up;
    double step;
    std::function<void(const AppStepResult&)> done;
    AppStepResult result;
};

void OnSinkInput(pa_context* context, const pa_sink_input_info* info, int eol, void* userdata)
{
    auto* job = static_cast<StreamStep*>(userdata);
    if (eol != 0) {
        job->done(job->result);
        delete job;
        return;
    }
    if (!info || !info->has_volume || !info->volume_writable)
        return;
    const char* pidText = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
    if (!pidText || !job->belongs(std::atol(pidText)))
        return;
    const pa_volume_t loudest = pa_cvolume_max(&info->volume);
    const double current = static_cast<double>(loudest) * 100.0 / PA_VOLUME_NORM;
    const double next = StepLevelPercent(current, job->step, job->up);
    const double raw = next * PA_VOLUME_NORM / 100.0 + 0.5;
    const pa_volume_t target = raw > PA_VOLUME_MAX ? PA_VOLUME_MAX : static_cast<pa_volume_t>(raw);
    pa_cvolume volume = info->volume;
    if (target != loudest) {
        // Scaled as a whole, so the stream keeps its own balance.
        if (loudest == PA_VOLUME_MUTED)
            pa_cvolume_set(&volume, volume.channels, target);
        else
            pa_cvolume_scale(&volume, target);
        Forget(pa_context_set_sink_input_volume(context, info->index, &volume, nullptr, nullptr));
    }
    if (!job->result.found) {
        job->result.found = true;
        // A client may leave its name out; its program's file name is the
        // next best thing, never an empty name before the level.
        const char* name = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_NAME);
        if (!name || !*name)
            name = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
        job->result.name = name && *name ? name : "";
        job->result.percent = static_cast<double>(pa_cvolume_max(&volume)) * 100.0 / PA_VOLUME_NORM;
    }
}

} // namespace

bool StepApplicationStreams(PulseState& state, std::function<bool(long)> belongs, bool up, double step,
                            std::function<void(const AppStepResult&)> done)
{
    if (!state.loop)
        return false;
    LoopLock loopLock(state);
    if (!state.context || pa_context_get_state(state.context) != PA_CONTEXT_READY)
        return false;
    auto* job = new StreamStep{&state, std::move(belongs), up, step, std::move(done), {}};
    pa_operation* operation = pa_context_get_sink_input_info_list(state.context, OnSinkInput, job);
    if (!operation) {
        delete job;
        return false;
    }
    pa_operation_unref(operation);
    return true;
}
