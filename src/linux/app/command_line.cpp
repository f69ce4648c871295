#include "linux/app/command_line.h"

#include <cstring>

namespace {

constexpr char kStepOption[] = "--step";
constexpr char kCrashNoticeOption[] = "--crash-notice";

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kStepOption) == 0) {
            const char* direction = i + 1 < argc ? argv[i + 1] : "";
            if (std::strcmp(direction, "up") == 0)
                line.command = Command::StepUp;
            else if (std::strcmp(direction, "down") == 0)
                line.command = Command::StepDown;
            else
                line.command = Command::Usage;
            return line;
        }
        if (std::strcmp(argv[i], kCrashNoticeOption) == 0) {
            line.command = Command::CrashNotice;
            line.report = i + 1 < argc ? argv[i + 1] : "";
            return line;
        }
    }
    return line;
}

const char* UsageText()
{
    return "usage: sonaro [--step up|down]\n";
}
