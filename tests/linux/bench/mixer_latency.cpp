// Bench: a volume change made by another client of the sound server, timed
// until the engine's reading shows it (the mixer's change event).
//
//   sonaro_mixer_latency CHANGES   prints "ms" per change
#include "core/volume/volume_mixer.h"
#include "linux/volume/pulse_mixer.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
// Upper bound, per change, on waiting for the engine's reading to show the new word; a change not
// seen by then prints no line.
constexpr int kTimeoutMs = 2000;

// State callback run on the mainloop's thread. It only wakes the main thread blocked in
// pa_threaded_mainloop_wait, so that thread rechecks the context state.
void OnState(pa_context*, void* loop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

uint32_t EngineLeftWord()
{
    uint32_t pair = 0;
    // Low 16 bits of the engine's pair for the mapper device. A failed read gives 0xFFFFFFFF,
    // which no masked value can equal, so an error never counts as the change arriving.
    return ReadDevicePair(VolumeDevice::Mapper, &pair) == kMixerNoError ? (pair & 0xFFFFu) : 0xFFFFFFFFu;
}

} // namespace

int main(int argc, char** argv)
{
    const int changes = argc > 1 ? std::atoi(argv[1]) : 100;
    PulseMixer mixer;
    if (!mixer.IsRunning() || !mixer.WaitForSink(5000)) {
        std::fprintf(stderr, "mixer_latency: no sound server\n");
        return 1;
    }
    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_start(loop);
    pa_threaded_mainloop_lock(loop);
    pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop), "outside-change");
    pa_context_set_state_callback(context, OnState, loop);
    pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    while (pa_context_get_state(context) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        pa_threaded_mainloop_wait(loop);
    pa_threaded_mainloop_unlock(loop);

    for (int i = 0; i < changes; ++i) {
        // Words 20000, 20001, ... map to distinct server volumes one to one.
        const uint32_t word = 20000 + static_cast<uint32_t>(i);
        pa_cvolume volume;
        // Rounds word × 65536 / 65535 to nearest and sets both channels to it: 20000 gives
        // (1310720000 + 32767) / 65535 = 20000.
        pa_cvolume_set(&volume, 2, static_cast<pa_volume_t>((word * 65536ull + 32767) / 65535));
        const auto sent = Clock::now();
        pa_threaded_mainloop_lock(loop);
        // No completion callback: the operation is dropped at once, and only the engine's own
        // reading below ends the timing.
        pa_operation_unref(pa_context_set_sink_volume_by_name(context, "@DEFAULT_SINK@", &volume, nullptr, nullptr));
        pa_threaded_mainloop_unlock(loop);
        const auto deadline = sent + std::chrono::milliseconds(kTimeoutMs);
        while (EngineLeftWord() != word && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        if (EngineLeftWord() == word)
            std::printf("%.3f\n", std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    }
    return 0;
}
