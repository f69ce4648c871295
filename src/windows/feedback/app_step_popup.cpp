#include "windows/feedback/app_step_popup.h"

#include <cmath>
#include <string>

#include "windows/feedback/trailer_window.h"
#include "windows/outside/components.h"
#include "windows/resources/resource_ids.h"

void ShowAppStep(const AppStepResult& result)
{
    // Shown whatever "ShowTrailerWnd" says: without the popup the gesture
    // would have no answer at all.
    if (!g_hTrailerWnd)
        return;
    if (!result.found) {
        ShowTrailerLine(g_hTrailerWnd, g_lang.GetLangString(IDS_APP_NO_SOUND), -1);
        return;
    }
    const int percent = static_cast<int>(std::lround(result.percent));
    const std::wstring line = result.name + L": " + std::to_wstring(percent) + L"%";
    ShowTrailerLine(g_hTrailerWnd, line.c_str(), percent);
}
