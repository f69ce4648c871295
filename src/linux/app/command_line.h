// What the command line asks for. Anything not named here (such as the
// "/autorun" of the autostart entry) starts the program as usual.
#pragma once

#include <string>

enum class Command {
    Run,         // the tray program
    StepUp,      // --step up
    StepDown,    // --step down
    CrashNotice, // --crash-notice REPORT: the guard's message after a crash
    Usage,       // a --step without a valid direction
};

struct CommandLine {
    Command command = Command::Run;
    std::string report; // CrashNotice: the report's path, empty when none was saved
};

CommandLine ParseCommandLine(int argc, const char* const* argv);
// One line for the terminal that says how --step is used.
const char* UsageText();
