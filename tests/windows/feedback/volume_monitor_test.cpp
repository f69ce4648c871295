// The volume-change monitor in-process, with the real trailer window and a
// Panelix.dll double that records the balloons handed to it.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include <gtest/gtest.h>

#include "core/settings/option_names.h"
#include "core/volume/volume_control.h"
#include "panelix_double.h"
#include "pump.h"
#include "simulated_level.h"
#include "support/test_app.h"
#include "windows/feedback/app_step_popup.h"
#include "windows/feedback/trailer_window.h"
#include "windows/feedback/volume_monitor.h"
#include "windows/resources/resource_ids.h"
#include "windows/feedback/tray_menu.h"
#include "windows/resources/ui_ids.h"
#include "windows/volume/fake_audio.h"
#include "windows/volume/system_mixer.h"

namespace {

using panelix_double::Balloons;
using panelix_double::LastBalloonFlags;
using panelix_double::LastBalloonText;
using panelix_double::LastBalloonTimeout;
using panelix_double::LastBalloonTitle;

class VolumeMonitor : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testapp::InitComponents(); }

    void SetUp() override
    {
        // Balloons are counted by the double, so without it these tests have nothing to observe.
        ASSERT_TRUE(panelix_double::IsLoaded()) << "the monitor's tests need the Panelix double beside them";
        testapp::ClearOptionStore();
        simulated::SetWords(32768, 32768);
        trailer = g_lang.LoadDialog(IDD_TRAILER, nullptr, TrailerDlgProc);
        ASSERT_NE(trailer, nullptr);
        // The monitor reaches the trailer through g_hTrailerWnd, which is pointed at this test's
        // window.
        g_hTrailerWnd = trailer;
        // The baseline is the current level, so a check with nothing changed finds no change.
        g_lastSeenVolume = GetVolumeState();
        // The double's balloon count runs across tests, so each test counts from here.
        balloonsBefore = Balloons();
    }

    void TearDown() override
    {
        // The global is cleared before the window goes, so it never names a destroyed window.
        g_hTrailerWnd = nullptr;
        DestroyWindow(trailer);
        testapp::ClearOptionStore();
    }

    bool HideTimerRunning() { return KillTimer(trailer, kTimerTrailerHide) != FALSE; }
    std::wstring Label()
    {
        wchar_t text[256] = {};
        GetDlgItemTextW(trailer, IDC_TRAILER_LABEL, text, 256);
        return text;
    }
    int Bar() { return static_cast<int>(SendDlgItemMessageW(trailer, IDC_TRAILER_BAR, PBM_GETPOS, 0, 0)); }
    int NewBalloons() { return Balloons() - balloonsBefore; }

    HWND trailer = nullptr;
    int balloonsBefore = 0;
};

TEST_F(VolumeMonitor, AnnouncesNothingWhileTheLeftChannelStaysPut)
{
    // The first check runs with nothing changed, so it shows no balloon either.
    CheckVolumeChange();
    simulated::SetWords(32768, 1000); // the right channel alone
    CheckVolumeChange();
    EXPECT_EQ(NewBalloons(), 0);
    EXPECT_FALSE(IsWindowVisible(trailer));
    EXPECT_FALSE(HideTimerRunning());
}

TEST_F(VolumeMonitor, AChangeByAnotherProcessBringsUpTheTrailerAndOneBalloon)
{
    // This is an ASSERT because the write from another process can fail, and everything after it
    // depends on that write.
    ASSERT_TRUE(simulated::SetWordsFromAnotherProcess(27524, 27524)); // 41.999
    CheckVolumeChange();

    EXPECT_EQ(NewBalloons(), 1);
    EXPECT_EQ(LastBalloonTitle(), L"Sonaro");
    // The balloon's bar is 50 characters long, with 21 filled at 42%.
    EXPECT_EQ(LastBalloonText(), L"Volume:  42%\n" + std::wstring(21, L'|') + std::wstring(29, L'-'));
    EXPECT_EQ(LastBalloonTimeout(), 0u);
    EXPECT_EQ(LastBalloonFlags(), 1u);
    // The recorded level moves to the current percentage, so the next check sees no change.
    EXPECT_EQ(g_lastSeenVolume.level, GetVolumePercent());
    EXPECT_TRUE(IsWindowVisible(trailer));
    EXPECT_TRUE(HideTimerRunning());

    CheckVolumeChange();
    EXPECT_EQ(NewBalloons(), 1) << "the same level again is no change";

    // A further change finds the window visible: the fade-in fails, the plain
    // show keeps it up, and the hide timer starts over.
    simulated::SetWords(65535, 65535);
    CheckVolumeChange();
    EXPECT_EQ(NewBalloons(), 2);
    EXPECT_EQ(LastBalloonText(), L"Volume: 100%\n" + std::wstring(50, L'|'));
    EXPECT_TRUE(IsWindowVisible(trailer));
    EXPECT_TRUE(HideTimerRunning());
}

TEST_F(VolumeMonitor, TheBalloonComesAloneWithoutTheTrailer)
{
    struct Case {
        const char* name;
        bool trailerOption;
        bool trailerExists;
    };
    // Two ways to be without the trailer: the option is off, or no trailer window is set.
    const Case cases[] = {
        {"ShowTrailerWnd 0", false, true},
        {"no trailer window", true, false},
    };
    // The word rises by 1000 in each case, so every case is a new level.
    WORD word = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_core.SetOptionBOOL(opt::kShowTrailerWnd, c.trailerOption ? 1 : 0);
        g_hTrailerWnd = c.trailerExists ? trailer : nullptr;
        const int before = Balloons();
        word += 1000;
        simulated::SetWords(word, word);
        CheckVolumeChange();
        EXPECT_EQ(Balloons(), before + 1);
        EXPECT_EQ(g_lastSeenVolume.level, GetVolumePercent());
        EXPECT_FALSE(IsWindowVisible(trailer));
        EXPECT_FALSE(HideTimerRunning());
    }
}

// A step of the application under the pointer shows its own line for the
// usual time, with no balloon: the output did not change. The output's next
// change brings its level line back.
TEST_F(VolumeMonitor, AnApplicationsStepShowsItsLineWithoutABalloon)
{
    struct Case {
        const char* what;
        AppStepResult result;
        const wchar_t* line;
        int bar;
    };
    // In the first case, 44.6 shows as 45% on the label and 45 on the bar. In the second, an empty
    // result gives a fixed line and a bar of 0.
    const Case cases[] = {
        {"stepped", {true, L"Media Player", 44.6}, L"Media Player: 45%", 45},
        {"no session", {}, L"No sound from this window", 0},
    };
    // An application's step must leave the recorded output level untouched.
    const VolumeState levelBefore = g_lastSeenVolume;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowAppStep(c.result);
        EXPECT_EQ(Label(), c.line);
        EXPECT_EQ(Bar(), c.bar);
        EXPECT_TRUE(IsWindowVisible(trailer));
        EXPECT_TRUE(HideTimerRunning());
        // The trailer's own refresh keeps the line.
        SendMessageW(trailer, WM_TIMER, kTimerTrailerRefresh, 0);
        EXPECT_EQ(Label(), c.line);
        // The output level has not changed, so no balloon may appear.
        CheckVolumeChange();
        EXPECT_EQ(NewBalloons(), 0);
        EXPECT_TRUE(g_lastSeenVolume == levelBefore);
    }

    // The output's next change replaces the application line and brings a balloon.
    simulated::SetWords(65535, 65535);
    CheckVolumeChange();
    EXPECT_EQ(Label(), L"Volume: 100%");
    EXPECT_EQ(Bar(), 100);
    EXPECT_EQ(NewBalloons(), 1);
}

fakeaudio::Endpoint g_endpoint;
fakeaudio::Device g_device(&g_endpoint);
fakeaudio::Enumerator g_enumerator;

HRESULT FakeFactory(IMMDeviceEnumerator** enumerator)
{
    *enumerator = &g_enumerator;
    return S_OK;
}

// The private message that SetMixerChangeListener registers for the mixer's change notifications.
constexpr UINT kChangedMessage = WM_APP + 3;

// Runs the change check on this thread whenever the registered message arrives.
LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kChangedMessage) {
        CheckVolumeChange();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Another program mutes or unmutes the endpoint: its notification alone,
// with the level unchanged, brings the announcement with the word for muted,
// and the icon follows.
TEST_F(VolumeMonitor, AMuteChangeByAnotherProgramIsAnnouncedThroughTheEndpointsNotification)
{
    // A message-only window, subclassed to ListenerProc, that receives the posted notifications.
    HWND listener = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(listener, nullptr);
    SetWindowLongPtrW(listener, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListenerProc));
    g_endpoint.master = 0.42f;
    g_enumerator.defaultDevice = &g_device;
    SetDeviceEnumeratorFactory(FakeFactory);
    ForgetSystemMixer();
    SetMixerChangeListener(listener, kChangedMessage);
    // The baseline is taken at the fake's 42%, so only the mute state differs in each step.
    g_lastSeenVolume = GetVolumeState();
    ASSERT_NE(g_endpoint.callback, nullptr) << "the level watch was not registered";
    const int before = Balloons();

    struct Step {
        bool muted;
        const wchar_t* line;
    };
    const Step steps[] = {{true, L"Volume:  42% \u2013 Muted"}, {false, L"Volume:  42%"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.muted);
        const int seen = Balloons();
        g_endpoint.muted = step.muted;
        // The endpoint's callback is invoked; pumping then delivers the posted message to
        // ListenerProc.
        g_endpoint.AnnounceChange();
        EXPECT_TRUE(PumpUntil([&] { return Balloons() == seen + 1; }));
        // Only the balloon's first line, up to the newline, is compared.
        EXPECT_EQ(LastBalloonText().substr(0, LastBalloonText().find(L'\n')), step.line);
        EXPECT_EQ(TrayIconShowsMuted(), step.muted);
        // A trailer already up takes the new line at its next refresh.
        auto label = [this] {
            wchar_t text[64] = L"";
            GetDlgItemTextW(trailer, IDC_TRAILER_LABEL, text, 64);
            return std::wstring(text);
        };
        EXPECT_TRUE(PumpUntil([&] { return label() == step.line; })) << "the trailer shows " << label().c_str();
    }
    // Exactly two balloons: one per mute change, and no extra from the trailer's refreshes.
    EXPECT_EQ(Balloons(), before + 2);

    // The listener is removed and the factory cleared before the mixer is forgotten and the window
    // destroyed.
    SetMixerChangeListener(nullptr, 0);
    SetDeviceEnumeratorFactory(nullptr);
    ForgetSystemMixer();
    DestroyWindow(listener);
}

} // namespace
