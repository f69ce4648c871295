#include "linux/app/app_wheel.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <cmath>

#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "core/texts/texts.h"
#include "linux/feedback/trailer_window.h"
#include "linux/input/pointer_window.h"
#include "linux/input/wheel_event.h"
#include "linux/settings/language_choice.h"
#include "linux/volume/pulse_mixer.h"

namespace {

std::atomic<AppWheel*> g_appWheel{nullptr};

// The short name the kernel keeps for the window's process: shown when no
// stream of it says what it is called.
QString ProcessName(pid_t pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(comm.readAll()).trimmed();
}

} // namespace

AppWheel::AppWheel(PulseMixer& mixer, TrailerWindow& trailer)
    : m_mixer(mixer)
    , m_trailer(trailer)
{
    g_appWheel.store(this);
    // The raw-event thread only posts: the X and sound server round trips
    // happen here, on the thread that owns the popup.
    SetAppStepHandler([](bool up) {
        if (AppWheel* self = g_appWheel.load())
            QMetaObject::invokeMethod(self, [self, up] { self->Step(up); }, Qt::QueuedConnection);
    });
}

AppWheel::~AppWheel()
{
    SetAppStepHandler(nullptr);
    g_appWheel.store(nullptr);
}

void AppWheel::Step(bool up)
{
    const pid_t pid = PidOfWindowUnderPointer();
    // Without X (the evdev source under Wayland) there is no window to
    // speak of: the gesture does nothing rather than claim silence.
    if (pid < 0)
        return;
    if (pid == 0) {
        Show(false, QString(), 0);
        return;
    }
    const double step = ReadOptionDWORD(opt::kChangeStep, 5);
    // The answer comes on the mixer's thread; it is shown from this one.
    QPointer<AppWheel> self(this);
    const bool asked = m_mixer.StepApplication(
        [pid](long streamPid) { return IsProcessOrDescendant(static_cast<pid_t>(streamPid), pid); }, up, step,
        [self, pid](bool found, const std::string& name, double percent) {
            const QString shown = name.empty() ? ProcessName(pid) : QString::fromStdString(name);
            QMetaObject::invokeMethod(
                self.data(),
                [self, found, shown, percent] {
                    if (self)
                        self->Show(found, shown, percent);
                },
                Qt::QueuedConnection);
        });
    if (!asked)
        Show(false, QString(), 0);
}

void AppWheel::Show(bool found, const QString& name, double percent)
{
    if (!found) {
        m_trailer.ShowAppLine(UiText(text::kAppNoSound), -1);
        return;
    }
    const int level = static_cast<int>(std::lround(percent));
    const QString line = name.isEmpty() ? QStringLiteral("%1%").arg(level) : QStringLiteral("%1: %2%").arg(name).arg(level);
    m_trailer.ShowAppLine(line, level);
}
