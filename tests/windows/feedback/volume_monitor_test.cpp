// The volume-change monitor in-process, with the real trailer window and a
// Panelix.dll double that records the balloons handed to it.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "core/settings/option_names.h"
#include "core/volume/volume_control.h"
#include "panelix_double.h"
#include "simulated_level.h"
#include "support/test_app.h"
#include "windows/feedback/trailer_window.h"
#include "windows/feedback/volume_monitor.h"
#include "windows/resources/resource_ids.h"
#include "windows/resources/ui_ids.h"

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
        ASSERT_TRUE(panelix_double::IsLoaded()) << "the monitor's tests need the Panelix double beside them";
        testapp::ClearOptionStore();
        simulated::SetWords(32768, 32768);
        trailer = g_lang.LoadDialog(IDD_TRAILER, nullptr, TrailerDlgProc);
        ASSERT_NE(trailer, nullptr);
        g_hTrailerWnd = trailer;
        g_lastSeenVolume = GetVolumeState();
        balloonsBefore = Balloons();
    }

    void TearDown() override
    {
        g_hTrailerWnd = nullptr;
        DestroyWindow(trailer);
        testapp::ClearOptionStore();
    }

    bool HideTimerRunning() { return KillTimer(trailer, kTimerTrailerHide) != FALSE; }
    int NewBalloons() { return Balloons() - balloonsBefore; }

    HWND trailer = nullptr;
    int balloonsBefore = 0;
};

TEST_F(VolumeMonitor, AnnouncesNothingWhileTheLeftChannelStaysPut)
{
    CheckVolumeChange();
    simulated::SetWords(32768, 1000); // the right channel alone
    CheckVolumeChange();
    EXPECT_EQ(NewBalloons(), 0);
    EXPECT_FALSE(IsWindowVisible(trailer));
    EXPECT_FALSE(HideTimerRunning());
}

TEST_F(VolumeMonitor, AChangeByAnotherProcessBringsUpTheTrailerAndOneBalloon)
{
    ASSERT_TRUE(simulated::SetWordsFromAnotherProcess(27524, 27524)); // 41.999
    CheckVolumeChange();

    EXPECT_EQ(NewBalloons(), 1);
    EXPECT_EQ(LastBalloonTitle(), L"Sonaro");
    EXPECT_EQ(LastBalloonText(), L"Volume:  42%\n" + std::wstring(21, L'|') + std::wstring(29, L'-'));
    EXPECT_EQ(LastBalloonTimeout(), 0u);
    EXPECT_EQ(LastBalloonFlags(), 1u);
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
    const Case cases[] = {
        {"ShowTrailerWnd 0", false, true},
        {"no trailer window", true, false},
    };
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

} // namespace
