#include "linux/app/desktop.h"

#include <QApplication>

#include "linux/app/app_identity.h"
#include "linux/resources/sonaro_icon.h"

bool HasGraphicalSession()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true; // offscreen, vnc and the like bring their own screen
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void PreferX11Windows()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

void SetUpApplicationIdentity()
{
    QApplication::setApplicationName(QString::fromUtf8(app::kName));
    QApplication::setApplicationDisplayName(QString::fromUtf8(app::kName));
    QApplication::setWindowIcon(SonaroIcon());
    // Sonaro lives in the tray: closing its last dialog must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
}
