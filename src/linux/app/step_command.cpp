/*
 * Carries out a one-shot volume step. It first asks a running copy over the session bus to take
 * the step. Only when no copy owns the name does it connect to the sound server and step in this
 * process. A copy that exists but does not answer counts as a failure and gets no local step.
 */
#include "linux/app/step_command.h"

#include "core/volume/volume_control.h"
#include "linux/app/bus_names.h"
#include "linux/volume/pulse_mixer.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

#include <cstdio>

namespace {

constexpr int kCallTimeoutMs = 5000;
constexpr int kServerTimeoutMs = 5000;
constexpr int kExitStepped = 0;
constexpr int kExitFailed = 1;

enum class Handover { Done, NoCopy, Failed };

Handover HandToRunningCopy(bool up)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Handover::NoCopy;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(bus::kServiceName),
                                                       QString::fromLatin1(bus::kObjectPath),
                                                       QString::fromLatin1(bus::kInterface),
                                                       QString::fromLatin1(bus::kStepMethod));
    call << QString::fromLatin1(up ? bus::kStepUp : bus::kStepDown);
    // Without auto-start, a missing copy comes back as an error instead of being launched by the
    // bus.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return Handover::Done;
    const QDBusError::ErrorType error = QDBusError(reply).type();
    // Qt 6.4 has no enum value for NameHasNoOwner: compare its name.
    if (error == QDBusError::ServiceUnknown
        || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return Handover::NoCopy;
    // A copy that does not answer may still make the step later: making it
    // here too could step twice.
    std::fprintf(stderr, "sonaro: the running copy did not take the step: %s\n",
                 qPrintable(reply.errorMessage()));
    return Handover::Failed;
}

int StepHere(bool up)
{
    PulseMixer mixer;
    // Both the connection and a sink must be there within 5000 ms before anything is stepped.
    if (!mixer.IsRunning() || !mixer.WaitForSink(kServerTimeoutMs)) {
        std::fprintf(stderr, "sonaro: the sound server cannot be reached\n");
        return kExitFailed;
    }
    StepVolume(up);
    // Exit code 0 only when the mixer's writes finish within 5000 ms, otherwise 1.
    return mixer.WaitForWrites(kServerTimeoutMs) ? kExitStepped : kExitFailed;
}

} // namespace

int RunStepCommand(bool up)
{
    switch (HandToRunningCopy(up)) {
    case Handover::Done:
        return kExitStepped;
    case Handover::NoCopy:
        return StepHere(up);
    case Handover::Failed:
        break;
    }
    return kExitFailed;
}
