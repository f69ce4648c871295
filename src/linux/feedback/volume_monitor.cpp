#include "linux/feedback/volume_monitor.h"

#include <cmath>

#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "core/texts/texts.h"
#include "core/volume/volume_bar.h"
#include "core/volume/volume_control.h"
#include "linux/feedback/feedback_constants.h"
#include "linux/feedback/notifier.h"
#include "linux/feedback/trailer_window.h"
#include "linux/settings/language_choice.h"

namespace {

MonitorTargets s_targets;
float s_lastSeenLevel = 0.0f;

} // namespace

void StartVolumeMonitor(const MonitorTargets& targets)
{
    s_targets = targets;
    s_lastSeenLevel = GetVolumePercent();
}

void CheckVolumeChange()
{
    const float current = GetVolumePercent();
    // Exact: one unit of the left channel's word is a change. The right
    // channel alone is never looked at.
    if (current == s_lastSeenLevel)
        return;
    const bool showTrailer = s_targets.trailer && ReadOptionBOOL(opt::kShowTrailerWnd, 1);
    s_lastSeenLevel = GetVolumePercent();

    const QString line1 =
        FormatLevelText(LookUpText(CurrentLanguage(), text::kVolumeLabel), static_cast<double>(s_lastSeenLevel));
    wchar_t bar[feedback::kNotificationBarCells + 1];
    FormatVolumeBar(GetVolumePercent(), feedback::kNotificationBarCells, bar);
    // The two lines joined by one line feed, cut like the Windows balloon text.
    const QString body = (line1 + QLatin1Char('\n') + QString::fromWCharArray(bar)).left(kFormattedChars - 1);
    // The notification goes first: its call is asynchronous, while showing
    // the popup waits for the window system, and both appear together anyway.
    if (s_targets.notifier)
        s_targets.notifier->Announce(QStringLiteral("Sonaro"), body,
                                     static_cast<int>(std::lround(static_cast<double>(s_lastSeenLevel))));
    if (showTrailer)
        s_targets.trailer->ShowForChange();
    if (s_targets.afterChange)
        s_targets.afterChange();
}
