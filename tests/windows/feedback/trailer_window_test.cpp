// The trailer window in-process: created from template 141 as the main window
// creates it, with the simulated output device behind the level.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings/option_names.h"
#include "pump.h"
#include "simulated_level.h"
#include "support/test_app.h"
#include "windows/feedback/trailer_window.h"
#include "windows/resources/resource_ids.h"
#include "windows/resources/ui_ids.h"

namespace {

// Counts WM_SETTEXT messages that reach the subclassed label. The test zeroes it after
// subclassing, so the write that first put up "42%" is not counted.
int g_labelTextWrites = 0;
// Counts PBM_SETPOS messages that reach the subclassed bar. The tests rely on the bar being set on
// every refresh tick, so this also counts ticks.
int g_barPositions = 0;
// The procedures that SetWindowLongPtrW returned when the label and bar were subclassed. The
// counting procedures pass every message on to these, so both controls keep behaving as before.
WNDPROC g_labelProc = nullptr;
WNDPROC g_barProc = nullptr;

LRESULT CALLBACK CountingLabelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        ++g_labelTextWrites;
    return CallWindowProcW(g_labelProc, window, message, wParam, lParam);
}

LRESULT CALLBACK CountingBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == PBM_SETPOS)
        ++g_barPositions;
    return CallWindowProcW(g_barProc, window, message, wParam, lParam);
}

// Each distinct brush the trailer returned for a colour message. Because it is a set, 1000
// repaints that reuse one brush leave exactly one entry.
std::set<HBRUSH> g_colourBrushes;
int g_colourMessages = 0;
// The trailer's window procedure, as returned when RecordingTrailerProc replaced it.
WNDPROC g_trailerProc = nullptr;

// Forwards first and records afterwards, because the brush is the original procedure's return
// value. Both the dialog background and the static label colour messages are collected.
LRESULT CALLBACK RecordingTrailerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CallWindowProcW(g_trailerProc, window, message, wParam, lParam);
    if (message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC) {
        ++g_colourMessages;
        g_colourBrushes.insert(reinterpret_cast<HBRUSH>(result));
    }
    return result;
}

// Reads the label through its dialog item ID. A 256-character buffer holds any level line these
// tests expect.
std::wstring LabelText(HWND trailer)
{
    wchar_t text[256] = {};
    GetDlgItemTextW(trailer, IDC_TRAILER_LABEL, text, 256);
    return text;
}

// PBM_GETPOS returns the bar's current position, which is compared with the truncated percentage.
int BarPosition(HWND trailer)
{
    return static_cast<int>(SendDlgItemMessageW(trailer, IDC_TRAILER_BAR, PBM_GETPOS, 0, 0));
}

// Writes straight into the core's option store, which the trailer reads at run time (for example
// kKeepTrailerWindow).
void SetOption(const wchar_t* name, int value)
{
    g_core.SetOptionBOOL(name, value);
}

class TrailerWindow : public ::testing::Test {
protected:
    // Runs once for the whole suite. The progress bar class must be registered before a dialog
    // template that contains a progress bar can be created.
    static void SetUpTestSuite()
    {
        testapp::InitComponents();
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
    }

    // Every test starts from an empty option store and a level of 32768 on both channels. The
    // dialog is loaded with no owner.
    void SetUp() override
    {
        testapp::ClearOptionStore();
        simulated::SetWords(32768, 32768);
        trailer = g_lang.LoadDialog(IDD_TRAILER, nullptr, TrailerDlgProc);
        ASSERT_NE(trailer, nullptr);
    }

    void TearDown() override
    {
        // The brush test destroys the window itself, so the window is only destroyed here if it
        // still exists.
        if (IsWindow(trailer))
            DestroyWindow(trailer);
        testapp::ClearOptionStore();
    }

    // KillTimer succeeds only when the timer exists, so this call reports the hide timer and stops
    // it at the same time. A second check returns false unless something has armed the timer
    // again.
    bool HideTimerRunning() { return KillTimer(trailer, kTimerTrailerHide) != FALSE; }
    // Stops the refresh timer as it answers.
    bool RefreshTimerRunning() { return KillTimer(trailer, kTimerTrailerRefresh) != FALSE; }

    // On screen until the test is over.
    void ShowAndKeep()
    {
        // The keep option is set before showing, so when the hide timer fires the window stays up
        // for the rest of the test. SW_SHOWNA shows the window without activating it.
        SetOption(opt::kKeepTrailerWindow, 1);
        ShowWindow(trailer, SW_SHOWNA);
    }

    HWND trailer = nullptr;
};

TEST_F(TrailerWindow, StartsHiddenTopmostAndDisabledAtTheScreensBottomRight)
{
    EXPECT_FALSE(IsWindowVisible(trailer));
    EXPECT_FALSE(IsWindowEnabled(trailer));
    EXPECT_TRUE(GetWindowLongPtrW(trailer, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // The label's font is compared by handle against the shared bold font, not by its attributes.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageW(trailer, IDC_TRAILER_LABEL, WM_GETFONT, 0, 0)),
              KRN_hFontBold);

    RECT window{};
    RECT desktop{};
    GetWindowRect(trailer, &window);
    GetWindowRect(GetDesktopWindow(), &desktop);
    // The offsets are measured from the desktop window's rectangle, not from the work area: 10
    // pixels in from the right edge and 40 up from the bottom.
    EXPECT_EQ(window.right, desktop.right - 10);
    EXPECT_EQ(window.bottom, desktop.bottom - 40);
}

TEST_F(TrailerWindow, LabelAndBarFollowTheLevelWhileShown)
{
    ShowAndKeep();
    struct Case {
        WORD leftWord;
        const wchar_t* label;
        int bar;
    };
    // Only the left word is set and the right is 0, so the shown level follows the left channel
    // alone. For example, 27524 gives 41.999: the label rounds it to 42 and the bar truncates it
    // to 41.
    const Case cases[] = {
        {65273, L"Volume: 100%", 99}, // 99.60: the text rounds, the bar truncates
        {262, L"Volume:   0%", 0},    // 0.40
        {65535, L"Volume: 100%", 100},
        {27524, L"Volume:  42%", 41}, // 41.999
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftWord);
        simulated::SetWords(c.leftWord, 0);
        // Pumps messages until the refresh timer has shown the new level. On failure it prints
        // what the window actually shows.
        EXPECT_TRUE(PumpUntil([&] { return LabelText(trailer) == c.label && BarPosition(trailer) == c.bar; }))
            << "label \"" << ::testing::PrintToString(LabelText(trailer)) << "\", bar " << BarPosition(trailer);
    }
}

// A hidden window reads no level and wakes nobody; shown, it has the level
// at once and follows it.
TEST_F(TrailerWindow, RefreshesOnlyWhileShown)
{
    // The window is still hidden from SetUp. If no timer exists, KillTimer simply fails.
    EXPECT_FALSE(RefreshTimerRunning()) << "a hidden window keeps a refresh timer";
    simulated::SetWords(27524, 27524);
    ShowAndKeep();
    // Checked without pumping, so the level must be read at the moment of showing, not on the
    // first refresh tick.
    EXPECT_EQ(LabelText(trailer), L"Volume:  42%") << "shown with an old level";
    ShowWindow(trailer, SW_HIDE);
    EXPECT_FALSE(RefreshTimerRunning()) << "the refresh timer outlived the window on screen";
    ShowWindow(trailer, SW_SHOWNA);
    EXPECT_TRUE(RefreshTimerRunning()) << "shown without a refresh timer";
}

TEST_F(TrailerWindow, RewritesTheLabelOnlyWhenItsTextChangesButTheBarEveryTick)
{
    ShowAndKeep();
    simulated::SetWords(27524, 27524);
    ASSERT_TRUE(PumpUntil([&] { return LabelText(trailer) == L"Volume:  42%"; }));
    // Subclassing happens only after "42%" is already shown, so the first label write falls
    // outside the count.
    g_labelProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        GetDlgItem(trailer, IDC_TRAILER_LABEL), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingLabelProc)));
    g_barProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        GetDlgItem(trailer, IDC_TRAILER_BAR), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingBarProc)));
    g_labelTextWrites = 0;
    g_barPositions = 0;

    // Five bar positions mean at least five ticks at an unchanged level, none of which may rewrite
    // the label.
    ASSERT_TRUE(PumpUntil([] { return g_barPositions >= 5; }));
    EXPECT_EQ(g_labelTextWrites, 0);

    simulated::SetWords(27600, 27600); // 42.1: the same text
    const int before = g_barPositions;
    // At least three more ticks after the small level change. The text is still "42%", so there
    // should still be no write.
    ASSERT_TRUE(PumpUntil([&] { return g_barPositions >= before + 3; }));
    EXPECT_EQ(g_labelTextWrites, 0);

    simulated::SetWords(65535, 65535);
    // The change to 100% must write the label exactly once. Three further ticks show the label is
    // not rewritten on each tick.
    ASSERT_TRUE(PumpUntil([&] { return LabelText(trailer) == L"Volume: 100%"; }));
    const int after = g_barPositions;
    ASSERT_TRUE(PumpUntil([&] { return g_barPositions >= after + 3; }));
    EXPECT_EQ(g_labelTextWrites, 1);
}

// Windows that raised a name change, in the order the events arrived. The same window may appear
// many times.
std::vector<HWND> g_nameChanges;

// Keeps only events for the window object itself, not for its child elements. Out-of-context
// callbacks arrive while this thread pumps messages.
void CALLBACK RecordNameChange(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    if (event == EVENT_OBJECT_NAMECHANGE && object == OBJID_WINDOW && child == CHILDID_SELF)
        g_nameChanges.push_back(window);
}

std::wstring WindowText(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// Screen readers (UI Automation, MSAA) read the popup by its window text and
// hear a change by the name-change event. The text follows the level while
// the popup is up, as the monitor shows it on a change.
TEST_F(TrailerWindow, WindowTextIsTheLevelLineAndItsChangeIsAnnounced)
{
    g_nameChanges.clear();
    // The hook covers this process only and this one event kind.
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, RecordNameChange,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    simulated::SetWords(27524, 27524);
    ShowAndKeep();
    EXPECT_TRUE(PumpUntil([&] { return WindowText(trailer) == L"Volume:  42%"; })) << ::testing::PrintToString(
        WindowText(trailer));
    // At least one announcement is required for the first text. The exact number is not fixed,
    // because showing the window may announce more than once.
    EXPECT_TRUE(PumpUntil([&] { return std::count(g_nameChanges.begin(), g_nameChanges.end(), trailer) >= 1; }));

    // This baseline means the change to 100% must add exactly one announcement for the trailer.
    const auto before = std::count(g_nameChanges.begin(), g_nameChanges.end(), trailer);
    simulated::SetWords(65535, 65535);
    EXPECT_TRUE(PumpUntil([&] { return WindowText(trailer) == L"Volume: 100%"; }));
    EXPECT_TRUE(
        PumpUntil([&] { return std::count(g_nameChanges.begin(), g_nameChanges.end(), trailer) == before + 1; }));
    UnhookWinEvent(hook);
}

// Each check kills the hide timer, so the second check sees only the timer that hiding started.
TEST_F(TrailerWindow, ShowingAndHidingBothArmTheHideTimer)
{
    ShowWindow(trailer, SW_SHOWNA);
    EXPECT_TRUE(HideTimerRunning());
    ShowWindow(trailer, SW_HIDE);
    EXPECT_TRUE(HideTimerRunning());
}

TEST_F(TrailerWindow, HideTimerFadesTheWindowOutAndLeavesNoTimer)
{
    ShowWindow(trailer, SW_SHOWNA);
    // Without the keep option, the hide timer hides the window by itself and leaves no timer
    // behind.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(trailer); }));
    EXPECT_FALSE(HideTimerRunning());
}

TEST_F(TrailerWindow, KeepTrailerWindowHoldsItOnScreenAndStopsTheTimer)
{
    SetOption(opt::kKeepTrailerWindow, 1);
    ShowWindow(trailer, SW_SHOWNA);
    // The timer message is sent directly, so nothing waits for the real timer. With the keep
    // option set, the handler leaves the window visible and kills the timer.
    SendMessageW(trailer, WM_TIMER, kTimerTrailerHide, 0);
    EXPECT_TRUE(IsWindowVisible(trailer));
    EXPECT_FALSE(HideTimerRunning());
}

TEST_F(TrailerWindow, CloseCommandsAndCloseRequestsLeaveItOpen)
{
    ShowWindow(trailer, SW_SHOWNA);
    // IDOK, IDCANCEL and WM_CLOSE would end an ordinary dialog; this window must survive all
    // three.
    SendMessageW(trailer, WM_COMMAND, IDOK, 0);
    SendMessageW(trailer, WM_COMMAND, IDCANCEL, 0);
    SendMessageW(trailer, WM_CLOSE, 0, 0);
    // The predicate is never true, so this pumps for the full 200 ms.
    PumpUntil([] { return false; }, 200); // let posted commands arrive
    EXPECT_TRUE(IsWindow(trailer));
    EXPECT_TRUE(IsWindowVisible(trailer));
}

// Colour messages come with every repaint: a brush made per answer would use
// up the process's drawing objects.
TEST_F(TrailerWindow, RepaintsUseOneBlueBrushThatGoesWithTheWindow)
{
    g_colourBrushes.clear();
    g_colourMessages = 0;
    // The trailer is subclassed before it is shown, so colour messages from the first paint are
    // recorded too.
    g_trailerProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(trailer, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingTrailerProc)));
    SetOption(opt::kKeepTrailerWindow, 1);
    ShowWindow(trailer, SW_SHOWNA);

    // The process's GDI object count is taken around 1000 forced repaints. A new brush on every
    // repaint would add about 1000 objects, far beyond the slack of 10.
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (int i = 0; i < 1000; ++i)
        RedrawWindow(trailer, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);

    EXPECT_LE(gdiAfter, gdiBefore + 10); // reports 0 where the platform does not count
    EXPECT_GE(g_colourMessages, 1000);
    ASSERT_EQ(g_colourBrushes.size(), 1u);
    const HBRUSH brush = *g_colourBrushes.begin();
    LOGBRUSH logBrush{};
    // GetObjectW returns the number of bytes it wrote; a full LOGBRUSH shows the handle is a live
    // brush.
    ASSERT_EQ(GetObjectW(brush, sizeof(logBrush), &logBrush), static_cast<int>(sizeof(logBrush)));
    EXPECT_EQ(logBrush.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(logBrush.lbColor, RGB(60, 100, 153));

    DestroyWindow(trailer);
    // GetObjectType returns 0 for a handle that is no longer valid, so the brush must be deleted
    // along with the window.
    EXPECT_EQ(GetObjectType(brush), 0u);
}

} // namespace
