#include "linux/feedback/volume_monitor.h"

#include <cmath>

#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "core/texts/texts.h"
#include "core/volume/volume_bar.h"
#include "core/volume/volume_change.h"
#include "core/volume/volume_control.h"
#include "linux/feedback/feedback_constants.h"
#include "linux/feedback/level_line.h"
#include "linux/feedback/notifier.h"
#include "linux/feedback/trailer_window.h"
#include "linux/settings/language_choice.h"
#include "linux/volume/pulse_mixer.h"

namespace {

// How long the start may wait for the sound server's first answer, so that
// the level the monitor starts from is the real one, not the 0 of "unknown".
constexpr int kFirstLevelWaitMs = 1000;

} // namespace

VolumeMonitor::VolumeMonitor(PulseMixer& mixer, TrailerWindow& trailer, Notifier& notifier)
    : m_trailer(trailer)
    , m_notifier(notifier)
{
    mixer.WaitForSink(kFirstLevelWaitMs);
    m_lastSeen = GetVolumeState();
    // Queued: the mixer signals on its own thread or a writer's, and the
    // windows belong to this one. The server tells every change, so nothing
    // needs to wake up while the volume stays where it is.
    connect(&mixer, &PulseMixer::changed, this, &VolumeMonitor::Check, Qt::QueuedConnection);
}

void VolumeMonitor::Check()
{
    if (!TakeVolumeChange(m_lastSeen))
        return;
    const bool showTrailer = ReadOptionBOOL(opt::kShowTrailerWnd, 1) != 0;

    const QString line1 = FormatLevelLine(text::kVolumeLabel, m_lastSeen);
    wchar_t bar[feedback::kNotificationBarCells + 1];
    FormatVolumeBar(GetVolumePercent(), feedback::kNotificationBarCells, bar);
    // The two lines joined by one line feed, cut like the Windows balloon text.
    const QString body = (line1 + QLatin1Char('\n') + QString::fromWCharArray(bar)).left(kFormattedChars - 1);
    // The notification goes first: its call is asynchronous, while showing
    // the popup waits for the window system, and both appear together anyway.
    // The "value" hint is a percentage of a bar: a level above 100 fills it.
    const long value = std::lround(static_cast<double>(m_lastSeen.level));
    m_notifier.Announce(QStringLiteral("Sonaro"), body, static_cast<int>(value > 100 ? 100 : value));
    if (showTrailer)
        m_trailer.ShowForChange();
    emit announced();
}
