// The popup on the bench's X screen and sound server: kept up by
// "KeepTrailerWindow" it waits for changes instead of polling, and a sound
// server that goes away never shows as "0 %".
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QObject>

#include <functional>
#include <memory>

#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "core/volume/volume_mixer.h"
#include "linux/feedback/trailer_window.h"
#include "linux/settings/option_file.h"
#include "linux/volume/pulse_mixer.h"

#include "bench.h"

namespace {

// Counts the timer events the main thread delivers, whatever their object.
class TimerCount : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++count;
        return false;
    }
};

void RunEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool WaitProcessing(const std::function<bool()>& condition)
{
    return bench::WaitUntil([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

class TrailerOnTheBench : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(bench::MissingBench(), "");
        m_config = bench::MakeTempFolder();
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        ASSERT_TRUE(bench::Pactl("set-sink-volume nullsink 26214 26214")); // 40 %
        m_mixer = std::make_unique<PulseMixer>();
        ASSERT_TRUE(m_mixer->WaitForSink(bench::kDeadlineMs));
        WriteOptionBOOL(opt::kKeepTrailerWindow, 1);
        WriteOptionDWORD(opt::kShowTrailerMS, 100);
        m_trailer = std::make_unique<TrailerWindow>();
        QObject::connect(m_mixer.get(), &PulseMixer::changed, m_trailer.get(), &TrailerWindow::FollowLevel,
                         Qt::QueuedConnection);
    }
    void TearDown() override
    {
        m_trailer.reset();
        m_mixer.reset();
        bench::RemoveTree(m_config);
    }

    std::string m_config;
    std::unique_ptr<PulseMixer> m_mixer;
    std::unique_ptr<TrailerWindow> m_trailer;
};

TEST_F(TrailerOnTheBench, KeptUpItFollowsChangesWithoutPolling)
{
    m_trailer->ShowForChange();
    ASSERT_TRUE(WaitProcessing([&] { return m_trailer->isVisible(); }));
    RunEventsFor(300); // past "ShowTrailerMS": kept up
    EXPECT_TRUE(m_trailer->isVisible());
    const QImage at40 = m_trailer->grab().toImage();

    TimerCount timers;
    qApp->installEventFilter(&timers);
    RunEventsFor(1000);
    qApp->removeEventFilter(&timers);
    EXPECT_LE(timers.count, 2) << "a second of nothing happening woke the popup " << timers.count << " times";

    // A change made elsewhere still shows, from the mixer's report.
    ASSERT_TRUE(bench::Pactl("set-sink-volume nullsink 45875 45875")); // 70 %
    EXPECT_TRUE(WaitProcessing([&] { return m_trailer->grab().toImage() != at40; }));
}

TEST_F(TrailerOnTheBench, ASoundServerGoneLeavesTheLastLevel)
{
    m_trailer->ShowForChange();
    ASSERT_TRUE(WaitProcessing([&] { return m_trailer->isVisible(); }));
    RunEventsFor(200);
    const QImage at40 = m_trailer->grab().toImage();

    ASSERT_TRUE(bench::StopSoundServer());
    uint32_t pair = 0;
    ASSERT_TRUE(WaitProcessing([&] { return ReadDevicePair(VolumeDevice::First, &pair) != kMixerNoError; }));
    RunEventsFor(300);
    m_trailer->ShowForChange(); // as an announcement would
    RunEventsFor(200);
    EXPECT_TRUE(m_trailer->grab().toImage() == at40) << "the popup shows something other than the last level";
    ASSERT_TRUE(bench::StartSoundServer());
}

// An application's step shows its own line; a change of the output it does
// not announce leaves that line, the next announced change replaces it.
TEST_F(TrailerOnTheBench, AnApplicationsLineStaysUntilTheNextAnnouncedChange)
{
    m_trailer->ShowAppLine(QStringLiteral("player: 45%"), 45);
    ASSERT_TRUE(WaitProcessing([&] { return m_trailer->isVisible(); }));
    EXPECT_EQ(m_trailer->AccessibleLine(), QStringLiteral("player: 45%"));
    EXPECT_EQ(m_trailer->Level(), 45);
    ASSERT_TRUE(bench::Pactl("set-sink-volume nullsink 45875 45875")); // 70 %
    RunEventsFor(300);
    EXPECT_EQ(m_trailer->AccessibleLine(), QStringLiteral("player: 45%"));
    m_trailer->ShowForChange();
    EXPECT_TRUE(m_trailer->AccessibleLine().startsWith(QStringLiteral("Volume: 70%")))
        << m_trailer->AccessibleLine().toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
