// The command line as a script sees it: what each call prints where, and its
// exit code. Every call but one runs without a display.
#include "linux/app/command_line.h"

#include "bench.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char kNoDisplay[] = "env -u DISPLAY -u WAYLAND_DISPLAY ";
constexpr char kHint[] = "Try 'sonaro --help' for more information.\n";
constexpr char kNoSession[] =
    "sonaro: Sonaro needs a graphical session (X11, or Wayland with XWayland), and none can be reached.\n";

struct Call {
    int code = -1;
    std::string out;
    std::string err;
};

Call RunSonaro(const std::string& prefix, const std::string& arguments)
{
    Call call;
    const std::string folder = bench::MakeTempFolder();
    const std::string errFile = folder + "/stderr";
    // Any options of the bench's user stay out of the way: a home of its own.
    call.code = bench::Shell(prefix + "env XDG_CONFIG_HOME=" + bench::Quote(folder) + " " +
                                 bench::Quote(SONARO_EXECUTABLE) + " " + arguments + " 2>" + bench::Quote(errFile),
                             &call.out);
    call.err = bench::ReadFile(errFile);
    bench::RemoveTree(folder);
    return call;
}

struct Case {
    const char* arguments;
    int code;
    std::string out;
    std::string err;
};

TEST(CommandLine, AnswersWithoutADisplay)
{
    const Case cases[] = {
        {"--help", 0, UsageText(), ""},
        {"--version", 0, "Sonaro 2.0\n", ""},
        {"--bogus", 2, "", std::string("sonaro: Unknown option 'bogus'.\n") + kHint},
        {"-h", 2, "", std::string("sonaro: Unknown option 'h'.\n") + kHint},
        {"--step up extra", 2, "", std::string("sonaro: Unexpected argument 'extra'.\n") + kHint},
        {"extra", 2, "", std::string("sonaro: Unexpected argument 'extra'.\n") + kHint},
        {"--step sideways", 2, "", std::string("sonaro: --step takes up or down, not 'sideways'.\n") + kHint},
        {"--step", 2, "", std::string("sonaro: Missing value after '--step'.\n") + kHint},
        {"--step up --help", 2, "", std::string("sonaro: Give one of --step, --help and --version, once.\n") + kHint},
        {"--step up --step down", 2, "", std::string("sonaro: Give one of --step, --help and --version, once.\n") + kHint},
        // The tray program (also as the autostart entry starts it) needs a display.
        {"", 1, "", kNoSession},
        {"--autorun", 1, "", kNoSession},
        // A step needs the sound server only.
        {"--step up", 0, "", ""},
    };
    for (const Case& c : cases) {
        const Call call = RunSonaro(kNoDisplay, c.arguments);
        EXPECT_EQ(call.code, c.code) << "sonaro " << c.arguments;
        EXPECT_EQ(call.out, c.out) << "stdout of sonaro " << c.arguments;
        EXPECT_EQ(call.err, c.err) << "stderr of sonaro " << c.arguments;
    }
}

TEST(CommandLine, UsageNamesEveryOptionAndFitsATerminal)
{
    const std::string usage = UsageText();
    for (const char* option : {"--step up|down", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // The crash guard's and the autostart entry's switches are no user's business.
    EXPECT_EQ(usage.find("--crash-notice"), std::string::npos);
    EXPECT_EQ(usage.find("--autorun"), std::string::npos);
    size_t start = 0;
    for (size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    EXPECT_EQ(start, usage.size()) << "ends with a line end";
}

TEST(CommandLine, ADisplayThatCannotBeOpenedEndsWithOneExitCodeNotAnAbort)
{
    const Call call = RunSonaro("env -u WAYLAND_DISPLAY DISPLAY=:4093 ", "");
    EXPECT_EQ(call.code, 1);
    EXPECT_EQ(call.out, "");
    // Qt's own warning about the display may come first.
    ASSERT_GE(call.err.size(), sizeof kNoSession - 1) << call.err;
    EXPECT_EQ(call.err.substr(call.err.size() - (sizeof kNoSession - 1)), kNoSession) << call.err;
}

} // namespace
