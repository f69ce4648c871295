#include "linux/app/step_service.h"

#include "core/volume/volume_control.h"
#include "linux/app/bus_names.h"

#include <QDBusError>

void StepService::Step(const QString& direction)
{
    if (direction == QLatin1String(bus::kStepUp))
        StepVolume(true);
    else if (direction == QLatin1String(bus::kStepDown))
        StepVolume(false);
    else if (calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Step takes \"up\" or \"down\""));
}
