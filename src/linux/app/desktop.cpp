#include "linux/app/desktop.h"

#include <QApplication>

#include "linux/app/app_identity.h"
#include "linux/resources/launcher_id.h"
#include "linux/resources/sonaro_icon.h"
#include "linux/settings/save_problem_message.h"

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
    // No display name: Qt would append it to every window's _NET_WM_NAME
    // ("Sonaro Settings — Sonaro"). The tray item's title falls back to the
    // application name.
    QApplication::setWindowIcon(SonaroIcon());
    // Lets the desktop tie Sonaro's windows to its launcher (name and icon).
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kLauncherId));
    // Sonaro lives in the tray: closing its last dialog must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // A setting that cannot be saved is told once, whoever wrote it.
    ShowSaveProblemsToUser(QString::fromUtf8(app::kFullName));
}
