// The sound server connection behind the engine's mixer seam: the default
// sink's volume, kept current from the server's change events on a thread of
// libpulse's own, and reconnected on a backoff when the server goes away.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

struct PulseState;

// One per process at a time: while it lives, the engine's reads and writes
// (ReadDevicePair, WriteFirstDevicePair) go to it; before and after they fail.
class PulseMixer : public QObject {
    Q_OBJECT

public:
    // Starts the connection thread; the first connection may still be on its
    // way when this returns.
    explicit PulseMixer(QObject* parent = nullptr);
    // Disconnects and stops the thread. Reads fail from then on.
    ~PulseMixer() override;
    PulseMixer(const PulseMixer&) = delete;
    PulseMixer& operator=(const PulseMixer&) = delete;

    // False only when the thread could not be started.
    bool IsRunning() const;
    // Waits until the default sink is known (reads succeed); false at the deadline.
    bool WaitForSink(int timeoutMs);
    // Waits until the server has answered every volume write so far.
    bool WaitForWrites(int timeoutMs);
    // Turns the default sink's mute switch over; false when the sink cannot
    // be reached.
    bool ToggleMute();
    // Steps the streams of one application (those whose process passes
    // `belongs`) by `step` percent; `done` follows on the loop's thread with
    // what was found. Never waits for the server. False when it cannot be asked.
    bool StepApplication(std::function<bool(long)> belongs, bool up, double step,
                         std::function<void(bool found, const std::string& name, double percent)> done);
    // How many connections were attempted since the start; shows the backoff.
    unsigned ConnectAttempts() const;

signals:
    // The level the engine reads may have changed (a server event, a write,
    // a new default sink, the connection back); not when reads start to
    // fail, since a failed reading is no new level. Emitted on the
    // connection thread or the writer's: connect it queued to reach the
    // thread that owns the windows.
    void changed();

private:
    std::unique_ptr<PulseState> m_state;
};

// The running mixer's ToggleMute, from any thread; false without one.
bool ToggleDefaultSinkMute();
