// The program started with its option file a link to a file that is not its
// to write (the password file, say): the file stays as it was and the user
// is told in a message.
#include "bench.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kTitle[] = "Orvane Sonaro";

TEST(SaveProblemProgram, AForeignOptionFileIsLeftAndTheUserTold)
{
    ASSERT_EQ(bench::MissingBench(), "");
    const std::string home = bench::MakeTempFolder();
    const std::string outside = bench::MakeTempFolder();
    ASSERT_EQ(bench::Shell("mkdir -p " + bench::Quote(home + "/config/Orvane")), 0);
    // Readable, so no settings dialog on the way; not writable by Sonaro,
    // being outside the home folder.
    const std::string foreign = outside + "/passwd";
    const std::string text = "[General]\nFirstRunDone=1\nroot:x:0:0:root:/root:/bin/bash\n";
    ASSERT_TRUE(bench::WriteFile(foreign, text));
    ASSERT_EQ(chmod(foreign.c_str(), 0644), 0);
    ASSERT_EQ(symlink(foreign.c_str(), (home + "/config/Orvane/Sonaro.ini").c_str()), 0);

    bench::Child program;
    ASSERT_TRUE(program.Start({SONARO_EXECUTABLE}, {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                                    "XDG_STATE_HOME=" + home + "/state"}));
    std::vector<std::string> windows;
    ASSERT_TRUE(bench::WaitUntil([&] { return !(windows = bench::WindowsTitled(kTitle, program.pid())).empty(); }))
        << "no message";
    EXPECT_TRUE(bench::PressReturnIn(windows[0]));
    EXPECT_TRUE(program.Running());

    struct stat info;
    ASSERT_EQ(stat(foreign.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    EXPECT_EQ(bench::ReadFile(foreign), text);
    struct stat link;
    ASSERT_EQ(lstat((home + "/config/Orvane/Sonaro.ini").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));

    program.Signal(SIGTERM);
    int code = -1;
    EXPECT_TRUE(program.Wait(&code));
    EXPECT_EQ(code, 0);
    bench::RemoveTree(home);
    bench::RemoveTree(outside);
}

} // namespace
