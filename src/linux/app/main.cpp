// Sonaro for Linux: the tray program, or one of its commands.
#include "linux/app/command_line.h"
#include "linux/app/crash_guard.h"
#include "linux/app/crash_notice.h"
#include "linux/app/desktop.h"
#include "linux/app/display_loss.h"
#include "linux/app/first_run.h"
#include "linux/app/quit_signals.h"
#include "linux/app/second_copy_message.h"
#include "linux/app/single_copy.h"
#include "linux/app/sonaro_app.h"
#include "linux/app/step_command.h"
#include "linux/app/step_service.h"
#include "linux/settings/language_choice.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int kExitAlreadyRunning = 183; // ERROR_ALREADY_EXISTS, as on Windows
constexpr int kExitUsage = 2;

} // namespace

int main(int argc, char** argv)
{
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.command) {
    case Command::Usage:
        std::fputs(UsageText(), stderr);
        return kExitUsage;
    case Command::CrashNotice:
        return ShowCrashNotice(argc, argv, line.report);
    case Command::StepUp:
    case Command::StepDown: {
        QCoreApplication application(argc, argv);
        return RunStepCommand(line.command == Command::StepUp);
    }
    case Command::Run:
        break;
    }

    PreferX11Windows();
    // Without a display Qt ends the process with its own clear message; that
    // is no crash to report, so the guard starts once the display is there.
    QApplication application(argc, argv);
    EndOnDisplayLoss();
    InstallCrashGuard();
    // The bus face of the one copy: exported before the name is taken, and
    // served from the event loop, by when the program object is there.
    StepService stepService;
    if (!ClaimSingleCopy(&stepService)) {
        ShowSecondCopyMessage(CurrentLanguage());
        return kExitAlreadyRunning;
    }
    QuitOnTerminationSignals();
    SetUpApplicationIdentity();
    const SonaroApp sonaro(IsFirstRun());
    return QApplication::exec();
}
