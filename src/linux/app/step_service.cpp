#include "linux/app/step_service.h"

#include "core/volume/volume_control.h"
#include "core/volume/volume_mixer.h"
#include "linux/app/bus_names.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTimer>

namespace {

// Covers a step that arrives while this copy is still connecting (at login,
// say); the windows go on meanwhile, since the answer waits on a timer.
constexpr int kSinkWaitMs = 1000;
constexpr int kSinkPollMs = 50;

// Whether the engine can read the level now, so that a step can be made.
bool LevelReadable()
{
    uint32_t pair = 0;
    return ReadDevicePair(VolumeDevice::First, &pair) == kMixerNoError;
}

} // namespace

void StepService::Step(const QString& direction)
{
    const bool up = direction == QLatin1String(bus::kStepUp);
    if (!up && direction != QLatin1String(bus::kStepDown)) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Step takes \"up\" or \"down\""));
        return;
    }
    if (LevelReadable() || !calledFromDBus()) {
        StepVolume(up);
        return;
    }
    // The engine's own step would fail silently; the caller is answered once
    // the sound server is there, or told that it is not.
    setDelayedReply(true);
    const QDBusMessage request = message();
    auto* poll = new QTimer(this);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, this, [poll, waited, request, up] {
        const bool ready = LevelReadable();
        if (!ready && !waited.hasExpired(kSinkWaitMs))
            return;
        if (ready)
            StepVolume(up);
        QDBusConnection::sessionBus().send(
            ready ? request.createReply()
                  : request.createErrorReply(QDBusError::Failed, QStringLiteral("The sound server cannot be reached")));
        poll->stop();
        poll->deleteLater();
    });
    poll->start(kSinkPollMs);
}
