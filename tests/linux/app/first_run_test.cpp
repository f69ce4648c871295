// The first run is recognised once per user. Each "start" is a forked child,
// since the answer holds for the whole process.
#include "linux/app/first_run.h"

#include "bench.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(FirstRunTest, RecognisedOncePerUser)
{
    const std::string first = bench::MakeTempFolder();
    const std::string second = bench::MakeTempFolder();
    setenv("XDG_CONFIG_HOME", first.c_str(), 1);
    EXPECT_EXIT(std::exit(IsFirstRun() && IsFirstRun() ? 0 : 1), ::testing::ExitedWithCode(0), "")
        << "the first start, asked twice";
    EXPECT_EXIT(std::exit(IsFirstRun() ? 1 : 0), ::testing::ExitedWithCode(0), "") << "the next start";
    setenv("XDG_CONFIG_HOME", second.c_str(), 1);
    EXPECT_EXIT(std::exit(IsFirstRun() ? 0 : 1), ::testing::ExitedWithCode(0), "") << "another user";
    bench::RemoveTree(first);
    bench::RemoveTree(second);
}

} // namespace
