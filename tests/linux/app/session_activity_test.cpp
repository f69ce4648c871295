// Following logind's word on whether the session is in front, against a
// stand-in logind on a private "system" bus.
#include "linux/app/session_activity.h"

#include "bench.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <signal.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

class SessionActivityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string started;
        ASSERT_EQ(bench::Shell("dbus-daemon --session --fork --print-address=1 --print-pid=1", &started), 0);
        std::istringstream lines(started);
        std::string pid;
        ASSERT_TRUE(std::getline(lines, m_address) && std::getline(lines, pid)) << started;
        m_busPid = std::stoi(pid);
    }
    void TearDown() override
    {
        if (m_busPid > 0)
            kill(m_busPid, SIGTERM);
    }

    // The stand-in, owning its name before the program asks.
    void StartLogind(bool active)
    {
        ASSERT_TRUE(m_logind.Start({"/usr/bin/python3", SONARO_STAND_IN_LOGIND, active ? "1" : "0"},
                                   {"DBUS_SYSTEM_BUS_ADDRESS=" + m_address}));
        ASSERT_TRUE(bench::WaitUntil([&] {
            return bench::Shell("dbus-send --bus=" + bench::Quote(m_address) +
                                " --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                                "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.login1 2>/dev/null "
                                "| grep -q 'boolean true'") == 0;
        }));
    }
    bool SetActive(bool active)
    {
        return bench::Shell("dbus-send --bus=" + bench::Quote(m_address) +
                            " --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1/session/c1 "
                            "org.sonaro.Test.SetActive boolean:" + (active ? "true" : "false") + " >/dev/null") == 0;
    }

    std::string m_address;
    int m_busPid = -1;
    bench::Child m_logind;
};

bool WaitFor(const std::vector<bool>& seen, const std::vector<bool>& expected)
{
    return bench::WaitUntil([&] {
        QCoreApplication::processEvents();
        return seen == expected;
    });
}

// One test: Qt connects to the system bus once per process.
TEST_F(SessionActivityTest, FollowsTheSessionInAndOutOfFront)
{
    StartLogind(false); // started in the back: a switch happened before Sonaro asked
    setenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.c_str(), 1);
    SessionActivity activity;
    std::vector<bool> seen;
    QObject::connect(&activity, &SessionActivity::activeChanged, [&](bool active) { seen.push_back(active); });
    EXPECT_TRUE(WaitFor(seen, {false}));
    ASSERT_TRUE(SetActive(true));
    EXPECT_TRUE(WaitFor(seen, {false, true}));
    ASSERT_TRUE(SetActive(false)); // another user's session, or a text console
    EXPECT_TRUE(WaitFor(seen, {false, true, false}));
    ASSERT_TRUE(SetActive(false)); // no change, no report
    ASSERT_TRUE(SetActive(true));
    EXPECT_TRUE(WaitFor(seen, {false, true, false, true}));
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
