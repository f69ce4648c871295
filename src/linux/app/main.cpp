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
#include <cstdlib>

namespace {

constexpr int kExitAlreadyRunning = 183; // ERROR_ALREADY_EXISTS, as on Windows
constexpr int kExitNoSession = 1;
constexpr int kExitUsage = 2;
constexpr char kNoSessionLine[] =
    "sonaro: Sonaro needs a graphical session (X11, or Wayland with XWayland), and none can be reached.\n";

QtMessageHandler g_qtMessages = nullptr;

// While the QApplication opens the display: Qt ends a process that cannot
// reach it with abort(), which is no crash. Its warnings on the way pass on.
void SayNoSessionInsteadOfAborting(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        g_qtMessages(type, context, message);
        return;
    }
    std::fputs(kNoSessionLine, stderr);
    std::_Exit(kExitNoSession);
}

} // namespace

int main(int argc, char** argv)
{
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.command) {
    case Command::Help:
        std::fputs(UsageText(), stdout);
        return 0;
    case Command::Version:
        std::fputs(VersionText(), stdout);
        return 0;
    case Command::Wrong:
        std::fprintf(stderr, "sonaro: %s\n%s", line.error.c_str(), HelpHintText());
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

    if (!HasGraphicalSession()) {
        std::fputs(kNoSessionLine, stderr);
        return kExitNoSession;
    }
    PreferX11Windows();
    // A display that cannot be opened is no crash to report either, so the
    // guard starts once the display is there.
    g_qtMessages = qInstallMessageHandler(SayNoSessionInsteadOfAborting);
    QApplication application(argc, argv);
    qInstallMessageHandler(g_qtMessages);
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
