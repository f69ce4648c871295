#include "linux/app/display_loss.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QtGlobal>

#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "linux/input/x11_display.h"

namespace {

// Written by whichever thread notices; read on the main thread.
int g_pipe[2] = {-1, -1};
xcb_connection_t* g_qtConnection = nullptr;
QtMessageHandler g_previousHandler = nullptr;

// Nothing is left to save: the options are written whole or not at all,
// on this thread, which is at a safe point (the event loop or Qt's check
// of its connection). Every other thread ends with the process, and no
// destructor runs that another thread could still be using.
[[noreturn]] void EndNow()
{
    static const char kLine[] = "sonaro: the display is gone; Sonaro ends.\n";
    (void)!write(STDERR_FILENO, kLine, sizeof kLine - 1);
    _exit(0);
}

void TellMainThread()
{
    const char byte = 1;
    (void)!write(g_pipe[0], &byte, 1);
}

// Qt reports its broken connection with a warning, then calls exit(): the
// warning is the last moment to end in order.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_qtConnection && xcb_connection_has_error(g_qtConnection))
        EndNow();
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

void EndOnDisplayLoss()
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) == 0) {
        auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, [] { EndNow(); });
        SetX11DisplayLostHandler(TellMainThread);
    }
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        g_qtConnection = x11->connection();
        if (Display* display = x11->display())
            FollowConnectionLoss(display);
    }
    g_previousHandler = qInstallMessageHandler(OnQtMessage);
}
