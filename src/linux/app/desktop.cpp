#include "linux/app/desktop.h"

#include <QApplication>

#include "linux/app/app_identity.h"
#include "linux/resources/sonaro_icon.h"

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
    // Sonaro lives in the tray: closing its last dialog must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
}
