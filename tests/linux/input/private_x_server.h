// A private X screen for one test program: Xvfb on a display number of its
// own choosing, DISPLAY pointed at it, stopped when the program ends. Never
// the user's display.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

class PrivateXServer : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    int m_pid = -1;
};

// Runs xdotool with `arguments` (split at blanks) on the private display;
// true when it succeeded.
bool Xdotool(const std::string& arguments);

// Polls `condition` until it holds or `deadline` passes; no fixed waits.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds deadline = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        timespec pause{0, 2'000'000};
        nanosleep(&pause, nullptr);
    }
    return true;
}
