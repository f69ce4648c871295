/*
 * Runs as the process the crash guard execs into. It unblocks signals, builds the message from the
 * report path, and shows it in a Qt message box when a display answers, or prints it to stderr
 * otherwise. Both paths return 0, the exit code the guard leaves behind.
 */
#include "linux/app/crash_notice.h"

#include "core/texts/texts.h"
#include "linux/app/app_identity.h"
#include "linux/settings/language_choice.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "linux/handles/unique_fd.h"

namespace {

// Whether a window can be shown: the display named must answer, or Qt
// would abort the notice (a crash because the display went is possible).
bool HasDisplay()
{
    // X11 is tried first; a DISPLAY whose server does not answer falls through to the Wayland
    // check.
    const char* x11 = std::getenv("DISPLAY");
    if (x11 && x11[0]) {
        if (Display* display = XOpenDisplay(nullptr)) {
            XCloseDisplay(display);
            return true;
        }
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!wayland || !wayland[0])
        return false;
    // A relative WAYLAND_DISPLAY is a socket name inside XDG_RUNTIME_DIR; a successful connect to
    // that socket is the test.
    std::string path = wayland;
    if (path[0] != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime)
            return false;
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating zero.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return socket && connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

} // namespace

int ShowCrashNotice(int& argc, char** argv, const std::string& report)
{
    // The failed process handed over its blocked signals with its id.
    sigset_t none;
    sigemptyset(&none);
    // With the mask cleared, signals such as SIGINT and SIGTERM end the notice as they would any
    // process.
    sigprocmask(SIG_SETMASK, &none, nullptr);

    QString text = UiText(text::kCrashStopped) + QStringLiteral("\n\n");
    if (report.empty())
        text += UiText(text::kCrashReportNotSaved);
    else
        text += UiText(text::kCrashReportSavedIn) + QLatin1Char('\n') +
                QFileInfo(QString::fromLocal8Bit(report.c_str())).absolutePath();
    // Without a display QApplication would abort, so the text goes to the terminal instead.
    if (!HasDisplay()) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return 0;
    }
    QApplication application(argc, argv);
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(app::kFullName), text, QMessageBox::Ok);
    box.exec();
    return 0;
}
