/*
 * Shows a frameless, always-on-top splash label with the picture drawn for the primary screen's
 * pixel ratio, centres it, and closes it after 1500 ms; WA_DeleteOnClose makes that close delete
 * it too.
 */
#include "linux/app/splash.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include "linux/resources/sonaro_icon.h"

namespace {
constexpr int kSplashWidth = 400;
constexpr int kSplashHeight = 180;
constexpr int kSplashMs = 1500;
} // namespace

void ShowSplash()
{
    auto* splash = new QLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->setWindowTitle(QStringLiteral("Sonaro"));
    splash->setFixedSize(kSplashWidth, kSplashHeight);
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the picture uses ratio 1.0 and the label is not moved.
    splash->setPixmap(SplashPicture(screen ? screen->devicePixelRatio() : 1.0));
    if (screen) {
        const QRect area = screen->geometry();
        // For example, a 1920 x 1080 screen at 0,0 gives x = (1920 - 400) / 2 = 760 and y = (1080
        // - 180) / 2 = 450.
        splash->move(area.x() + (area.width() - kSplashWidth) / 2, area.y() + (area.height() - kSplashHeight) / 2);
    }
    // Escape while the splash has the keyboard ends Sonaro, as on Windows.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), splash);
    QObject::connect(escape, &QShortcut::activated, [] { QCoreApplication::exit(0); });
    splash->show();
    // The timer's context is the splash, so the timer does not fire if the label is already gone.
    QTimer::singleShot(kSplashMs, splash, &QWidget::close);
}
