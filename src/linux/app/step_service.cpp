#include "linux/app/step_service.h"

#include "core/volume/volume_control.h"
#include "linux/app/bus_names.h"
#include "linux/volume/pulse_mixer.h"

#include <QDBusError>

namespace {

// Covers a step that arrives while this copy is still connecting (at login,
// say), without holding the windows up for long when the server is gone.
constexpr int kSinkWaitMs = 1000;

} // namespace

void StepService::Step(const QString& direction)
{
    const bool up = direction == QLatin1String(bus::kStepUp);
    if (!up && direction != QLatin1String(bus::kStepDown)) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Step takes \"up\" or \"down\""));
        return;
    }
    // The engine's own step would fail silently; the caller is told instead.
    if (!WaitForPulseSink(kSinkWaitMs)) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::Failed, QStringLiteral("The sound server cannot be reached"));
        return;
    }
    StepVolume(up);
}
