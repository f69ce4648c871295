#include "windows/feedback/trailer_window.h"

#include <commctrl.h>
#include <strsafe.h>

#include <string>

#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "core/volume/volume_control.h"
#include "windows/feedback/level_line.h"
#include "windows/handles/handle_owners.h"
#include "windows/outside/components.h"
#include "windows/resources/resource_ids.h"
#include "windows/resources/ui_ids.h"

HWND g_hTrailerWnd = nullptr;

namespace {

constexpr COLORREF kTrailerBackground = RGB(60, 100, 153);
constexpr COLORREF kTrailerText = RGB(255, 255, 255);
// Pixels at 96 dpi; scaled to the screen's dpi.
constexpr int kRightMargin = 10;
constexpr int kBottomMargin = 40;
constexpr int kBaseDpi = 96;
constexpr DWORD kFadeOutMs = 100;
constexpr int kLabelChars = 256;

// A line of its own (an application's level) shown in place of the output's
// until the window hides or the output changes; its bar position, below 0
// for an empty bar.
bool g_showsOwnLine = false;
std::wstring g_ownLine;
int g_ownPercent = 0;
constexpr DWORD kFadeInMs = 50;

// Colour messages come with every repaint, so they all hand out this one
// brush; it lives as long as the (single) trailer window.
UniqueBrush g_trailerBrush;

// The program is dpi aware, so the system no longer scales its pixels: the
// dpi of the window's screen (per monitor where the system knows it).
int ScaleForDpi(HWND window, int pixelsAtBaseDpi)
{
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    int dpi = getDpiForWindow ? static_cast<int>(getDpiForWindow(window)) : 0;
    if (dpi <= 0) {
        UniqueScreenDc screen(GetDC(nullptr));
        dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSX) : kBaseDpi;
    }
    return MulDiv(pixelsAtBaseDpi, dpi, kBaseDpi);
}

void PlaceAtBottomRight(HWND self)
{
    RECT rcWindow{};
    RECT rcDesktop{};
    GetWindowRect(self, &rcWindow);
    // Against the whole primary screen, not its work area.
    GetWindowRect(GetDesktopWindow(), &rcDesktop);
    const int width = rcWindow.right - rcWindow.left;
    const int height = rcWindow.bottom - rcWindow.top;
    SetWindowPos(self, HWND_TOPMOST, rcDesktop.right - width - ScaleForDpi(self, kRightMargin),
                 rcDesktop.bottom - height - ScaleForDpi(self, kBottomMargin), 0, 0, SWP_NOSIZE);
}

INT_PTR OnInitDialog(HWND self)
{
    g_trailerBrush.reset(CreateSolidBrush(kTrailerBackground));
    KRN_SetWindowFont(GetDlgItem(self, IDC_TRAILER_LABEL), KRN_hFontBold, 1);
    PlaceAtBottomRight(self);
    return TRUE;
}

void ArmHideTimer(HWND self)
{
    SetTimer(self, kTimerTrailerHide, ReadOptionDWORD(opt::kShowTrailerMS, 1000), nullptr);
}

void Refresh(HWND self)
{
    wchar_t wcBuffer[kLabelChars];
    wchar_t wcActual[kLabelChars];
    VolumeState state = {};
    if (g_showsOwnLine) {
        StringCbCopyW(wcBuffer, sizeof(wcBuffer), g_ownLine.c_str());
    } else {
        state = GetVolumeState();
        FormatLevelLine(IDS_VOLUME_LABEL, state, wcBuffer, kLabelChars);
    }
    GetDlgItemTextW(self, IDC_TRAILER_LABEL, wcActual, kLabelChars);
    // Rewriting an unchanged label would repaint it twenty times a second.
    if (CompareStringW(0, 0, wcBuffer, -1, wcActual, -1) != CSTR_EQUAL) {
        SetDlgItemTextW(self, IDC_TRAILER_LABEL, wcBuffer);
        // The window's own text is the level line too, so UI Automation and
        // MSAA clients read the popup by its name and hear it change.
        SetWindowTextW(self, wcBuffer);
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, self, OBJID_WINDOW, CHILDID_SELF);
    }
    const int position = g_showsOwnLine ? (g_ownPercent < 0 ? 0 : g_ownPercent) : static_cast<int>(state.level);
    SendDlgItemMessageW(self, IDC_TRAILER_BAR, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void Hide(HWND self)
{
    if (!ReadOptionBOOL(opt::kKeepTrailerWindow, 0))
        AnimateWindow(self, kFadeOutMs, AW_HIDE | AW_BLEND);
    // After the fade-out: hiding delivers WM_SHOWWINDOW, which re-arms this timer.
    KillTimer(self, kTimerTrailerHide);
}

INT_PTR OnTimer(HWND self, UINT_PTR id)
{
    if (id == kTimerTrailerRefresh) {
        Refresh(self);
        return TRUE;
    }
    if (id == kTimerTrailerHide)
        Hide(self);
    return FALSE;
}

INT_PTR OnCtlColorStatic(HDC dc)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kTrailerText);
    return reinterpret_cast<INT_PTR>(g_trailerBrush.get());
}

} // namespace

void ShowTrailerLine(HWND trailer, const wchar_t* line, int percent)
{
    g_ownLine = line;
    g_ownPercent = percent;
    g_showsOwnLine = true;
    Refresh(trailer);
    // Restarted first, so the window goes ShowTrailerMS after the last line.
    KillTimer(trailer, kTimerTrailerHide);
    ArmHideTimer(trailer);
    // The fade-in fails for a window that is already visible.
    if (!AnimateWindow(trailer, kFadeInMs, AW_BLEND))
        ShowWindow(trailer, SW_SHOW);
}

void ShowTrailerLevel(HWND trailer)
{
    if (!g_showsOwnLine)
        return;
    g_showsOwnLine = false;
    Refresh(trailer);
}

INT_PTR CALLBACK TrailerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog);
    case WM_SHOWWINDOW:
        ArmHideTimer(dialog);
        // The level is read only while somebody can see it: a hidden window
        // wakes nobody.
        if (wParam) {
            Refresh(dialog);
            SetTimer(dialog, kTimerTrailerRefresh, kTrailerRefreshMs, nullptr);
        } else {
            KillTimer(dialog, kTimerTrailerRefresh);
            g_showsOwnLine = false;
        }
        return FALSE;
    case WM_TIMER:
        return OnTimer(dialog, wParam);
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(g_trailerBrush.get());
    case WM_CTLCOLORSTATIC:
        return OnCtlColorStatic(reinterpret_cast<HDC>(wParam));
    case WM_COMMAND: {
        // The dialog manager turns a close request into command 1 or 2; the
        // window stays.
        const WORD id = LOWORD(wParam);
        return id == IDOK || id == IDCANCEL ? TRUE : FALSE;
    }
    case WM_DESTROY:
        g_trailerBrush.reset();
        return FALSE;
    default:
        return FALSE;
    }
}
