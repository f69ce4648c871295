#include "linux/app/desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "core/texts/texts.h"
#include "linux/app/app_identity.h"
#include "linux/app/info_dialog.h"
#include "linux/app/splash.h"
#include "linux/feedback/notifier.h"
#include "linux/feedback/trailer_window.h"
#include "linux/feedback/tray_icon.h"
#include "linux/feedback/volume_monitor.h"
#include "linux/resources/sonaro_icon.h"
#include "linux/settings/language_choice.h"
#include "linux/settings/save_problem_message.h"
#include "linux/settings/settings_dialog.h"
#include "linux/volume/pulse_mixer.h"

namespace {

// At most one modal dialog of the tray is open at a time; while it is, the
// icon's clicks only raise it.
QPointer<QDialog> s_openDialog;
TrayIcon* s_tray = nullptr;

template <typename Dialog>
void RunModal()
{
    if (s_openDialog) {
        s_openDialog->raise();
        s_openDialog->activateWindow();
        return;
    }
    Dialog dialog;
    s_openDialog = &dialog;
    dialog.exec();
    s_openDialog = nullptr;
}

void ProbeOptionStore()
{
    // A store that does not keep a value is worth one warning per start; a
    // write that fails has been told by the save-problem message already.
    if (WriteOptionBOOL(opt::kIsTrue, 1) == 0 || ReadOptionBOOL(opt::kIsTrue, 0) != 0)
        return;
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(app::kFullName), UiText(text::kStoreHeadline));
    box.setInformativeText(UiText(text::kStoreText));
    box.exec();
}

// How long the start may wait for the sound server's first answer, so that
// the level the monitor starts from is the real one, not the 0 of "unknown".
constexpr int kFirstLevelWaitMs = 1000;

// On the mixer's thread: the level may have changed. The monitor runs on
// the thread that owns the windows.
void OnMixerChange(void*)
{
    QMetaObject::invokeMethod(qApp, [] { CheckVolumeChange(); }, Qt::QueuedConnection);
}

} // namespace

void PreferX11Windows()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

void StartDesktop(bool firstRun)
{
    QApplication::setApplicationName(QString::fromUtf8(app::kName));
    QApplication::setApplicationDisplayName(QString::fromUtf8(app::kName));
    QApplication::setWindowIcon(SonaroIcon());
    // Sonaro lives in the tray: closing its last dialog must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // A setting that cannot be saved is told once, whoever wrote it.
    ShowSaveProblemsToUser(QString::fromUtf8(app::kFullName));

    TrayCommands commands;
    commands.settings = [] { RunModal<SettingsDialog>(); };
    commands.info = [] { RunModal<InfoDialog>(); };
    commands.website = [] { QDesktopServices::openUrl(QUrl(QString::fromWCharArray(text::kWebsiteUrl))); };
    commands.exit = [] { QCoreApplication::exit(0); };
    commands.openDialog = []() -> QWidget* { return s_openDialog.data(); };
    s_tray = new TrayIcon(commands);

    MonitorTargets targets;
    targets.trailer = new TrailerWindow();
    targets.notifier = new Notifier();
    targets.afterChange = [] { s_tray->RefreshMenuLevel(); };
    WaitForPulseSink(kFirstLevelWaitMs);
    StartVolumeMonitor(targets);
    // The server tells every change: nothing needs to wake up while the
    // volume stays where it is.
    SetPulseChangeHandler(OnMixerChange, nullptr);

    // From inside the event loop, so that a request to end the program while
    // the store warning or the first-run dialog is open ends the loop it is
    // about to run.
    QTimer::singleShot(0, [firstRun] {
        ProbeOptionStore();
        if (firstRun)
            RunModal<SettingsDialog>();
        ShowSplash();
    });
}
