/*
 * Wraps one PulseState in a Qt object and publishes it through an atomic pointer, so the engine's
 * free functions reach whichever mixer is live. The constructor ties the state's announce callback
 * to the changed signal and publishes the state only if its connection started. The destructor
 * withdraws the pointer before stopping the connection, and the free functions answer kMixerError
 * or false while nothing is published.
 */
#include "linux/volume/pulse_mixer.h"

#include "core/volume/volume_mixer.h"
#include "linux/volume/pulse_state.h"

#include <atomic>

namespace {

// The engine's seam is a pair of free functions: they reach the one mixer
// that lives now, or fail.
std::atomic<PulseState*> g_seam{nullptr};

} // namespace

PulseMixer::PulseMixer(QObject* parent)
    : QObject(parent)
    , m_state(std::make_unique<PulseState>())
{
    // announce is set before the connection starts, since the loop's thread may call it as soon as
    // it runs.
    m_state->announce = [this] { emit changed(); };
    if (StartPulseConnection(*m_state))
        g_seam.store(m_state.get());
}

PulseMixer::~PulseMixer()
{
    PulseState* self = m_state.get();
    // Clears the seam only if it still points at this mixer, so another mixer's publication is
    // left in place.
    g_seam.compare_exchange_strong(self, nullptr);
    StopPulseConnection(*m_state);
}

bool PulseMixer::IsRunning() const
{
    return m_state->loop != nullptr;
}

bool PulseMixer::WaitForSink(int timeoutMs)
{
    // Both waits block on the cache's condition variable under its mutex, not the loop's lock, and
    // give false when the timeout passes first.
    return m_state->WaitForCache(timeoutMs, [](const SinkCache& cache) { return cache.ready; });
}

bool PulseMixer::WaitForWrites(int timeoutMs)
{
    return m_state->WaitForCache(timeoutMs, [](const SinkCache& cache) { return cache.pendingWrites == 0; });
}

bool PulseMixer::ToggleMute()
{
    return ToggleSinkMute(*m_state) == kMixerNoError;
}

bool PulseMixer::StepApplication(std::function<bool(long)> belongs, bool up, double step,
                                 std::function<void(bool, const std::string&, double)> done)
{
    return StepApplicationStreams(*m_state, std::move(belongs), up, step,
                                  [done = std::move(done)](const AppStepResult& result) {
                                      done(result.found, result.name, result.percent);
                                  });
}

unsigned PulseMixer::ConnectAttempts() const
{
    return m_state->attempts.load();
}

// The device argument is ignored: every read and write goes to the default sink.
unsigned ReadDevicePair(VolumeDevice, uint32_t* pair)
{
    PulseState* state = g_seam.load();
    return state ? ReadSinkPair(*state, pair) : kMixerError;
}

unsigned WriteFirstDevicePair(uint32_t pair)
{
    PulseState* state = g_seam.load();
    return state ? WriteSinkPair(*state, pair) : kMixerError;
}

unsigned ReadDeviceLevel(VolumeDevice, DeviceLevel* level)
{
    PulseState* state = g_seam.load();
    return state ? ReadSinkLevel(*state, &level->left, &level->muted) : kMixerError;
}

unsigned WriteFirstDeviceLevel(uint32_t left)
{
    PulseState* state = g_seam.load();
    return state ? WriteSinkLevel(*state, left) : kMixerError;
}

bool ToggleDefaultSinkMute()
{
    PulseState* state = g_seam.load();
    return state && ToggleSinkMute(*state) == kMixerNoError;
}
