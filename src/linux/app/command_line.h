// What the command line asks for. Parsed before any display is opened, so
// every answer here works without a graphical session.
#pragma once

#include <string>

enum class Command {
    Run,         // the tray program (also for the autostart entry's --autorun)
    StepUp,      // --step up
    StepDown,    // --step down
    CrashNotice, // --crash-notice REPORT: the guard's message after a crash
    Help,        // --help: the usage text on stdout
    Version,     // --version: "Sonaro 2.0" on stdout
    Wrong,       // anything else: `error` says what, on stderr
};

struct CommandLine {
    Command command = Command::Run;
    std::string report; // CrashNotice: the report's path, empty when none was saved
    std::string error;  // Wrong: one line, without the program's name
};

// The crash guard's own command, which the user never types.
inline constexpr char kCrashNoticeOption[] = "--crash-notice";

CommandLine ParseCommandLine(int argc, const char* const* argv);
// The usage text --help prints. Its option list is the one source of the
// options a user may give (the manual page is held to it).
const char* UsageText();
// The line after an error, pointing to --help.
const char* HelpHintText();
// "Sonaro 2.0", with a line end.
const char* VersionText();
