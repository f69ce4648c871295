/*
 * Announces a change of the output's level or mute switch in three ways: the tray icon's muted
 * image, the trailer popup when the option allows it and the window exists, and a balloon with the
 * level line and a bar. Nothing is shown when TakeVolumeChange reports no change.
 */
#include "windows/feedback/volume_monitor.h"

#include <windows.h>
#include <shellapi.h>
#include <strsafe.h>

#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "core/volume/volume_bar.h"
#include "core/volume/volume_change.h"
#include "core/volume/volume_control.h"
#include "windows/feedback/level_line.h"
#include "windows/feedback/trailer_window.h"
#include "windows/feedback/tray_menu.h"
#include "windows/outside/components.h"
#include "windows/resources/resource_ids.h"
#include "windows/resources/ui_ids.h"

// Passed to TakeVolumeChange; its muted flag then drives the tray image and the level line.
VolumeState g_lastSeenVolume;

namespace {

constexpr int kBalloonBarCells = 50;
constexpr int kTextChars = 256;
constexpr unsigned long kBalloonInfoIcon = NIIF_INFO;
constexpr DWORD kFadeInMs = 50;

// ShowTrailerLevel first drops any application's line, so the popup shows the output's level
// again.
void BringUpTrailer(HWND trailer)
{
    ShowTrailerLevel(trailer);
    // Restarted first, so the window goes ShowTrailerMS after the last change.
    KillTimer(trailer, kTimerTrailerHide);
    SetTimer(trailer, kTimerTrailerHide, ReadOptionDWORD(opt::kShowTrailerMS, 1000), nullptr);
    // The fade-in fails for a window that is already visible.
    if (!AnimateWindow(trailer, kFadeInMs, AW_BLEND))
        ShowWindow(trailer, SW_SHOW);
}

} // namespace

void CheckVolumeChange()
{
    if (!TakeVolumeChange(g_lastSeenVolume))
        return;
    ShowMutedIcon(g_lastSeenVolume.muted);

    // Without a trailer window the balloon alone announces the change.
    if (ReadOptionBOOL(opt::kShowTrailerWnd, 1) && g_hTrailerWnd)
        BringUpTrailer(g_hTrailerWnd);

    wchar_t wcBufferLine1[kTextChars];
    wchar_t wcBufferLine2[kTextChars];
    wchar_t wcBalloonText[kTextChars];
    FormatLevelLine(IDS_VOLUME_LABEL, g_lastSeenVolume, wcBufferLine1, kTextChars);
    // The balloon's second line is a 50-cell bar of the percent, wider than the menu's 28 cells.
    FormatVolumeBar(GetVolumePercent(), kBalloonBarCells, wcBufferLine2);
    StringCbPrintfW(wcBalloonText, sizeof(wcBalloonText), L"%s\n%s", wcBufferLine1, wcBufferLine2);
    g_tray.ShowBallonTip(wcBalloonText, g_core.GetApplicationName(), 0, kBalloonInfoIcon);
}
