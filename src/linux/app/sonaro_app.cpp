#include "linux/app/sonaro_app.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "core/texts/texts.h"
#include "core/volume/volume_control.h"
#include "linux/app/app_identity.h"
#include "linux/app/info_dialog.h"
#include "linux/app/splash.h"
#include "linux/input/wheel_event.h"
#include "linux/settings/language_choice.h"
#include "linux/settings/settings_dialog.h"

SonaroApp::SonaroApp(bool firstRun)
    : m_monitor(m_mixer, m_trailer, m_notifier)
    , m_tray(MakeTrayCommands())
    , m_bindingCheck(ReadWheelOptions())
{
    connect(&m_monitor, &VolumeMonitor::announced, &m_tray, &TrayIcon::RefreshMenuLevel);
    connect(&m_mixer, &PulseMixer::changed, &m_trailer, &TrailerWindow::FollowLevel, Qt::QueuedConnection);
    // The popup never covers the tray icon's open menu.
    m_trailer.SetKeepClear([this] {
        const OpenTrayMenu menu = m_tray.OpenMenu();
        return KeepClearArea{menu.open, menu.place};
    });
    connect(&m_tray, &TrayIcon::menuOpenedOrClosed, &m_trailer, &TrailerWindow::FollowKeepClear);
    TellWheelSourceError();
    FollowSessionActivity();
    // From inside the event loop, so that a request to end the program while
    // the store warning or the first-run dialog is open ends the loop it is
    // about to run.
    QTimer::singleShot(0, this, [this, firstRun] {
        ProbeOptionStore();
        if (firstRun)
            RunModal<SettingsDialog>();
        ShowSplash();
    });
}

SonaroApp::~SonaroApp()
{
    // The tray icon goes before the popup.
    m_trailer.SetKeepClear(nullptr);
}

TrayCommands SonaroApp::MakeTrayCommands()
{
    TrayCommands commands;
    commands.settings = [this] { RunModal<SettingsDialog>(); };
    commands.info = [this] { RunModal<InfoDialog>(); };
    commands.website = [] { QDesktopServices::openUrl(QUrl(QString::fromWCharArray(text::kWebsiteUrl))); };
    commands.exit = [] { QCoreApplication::exit(0); };
    // The wheel over the icon needs no combination: the pointer says enough.
    // With the combination held, the desktop-wide gestures take the event.
    commands.wheelNotch = [](bool up) {
        if (ReadOptionBOOL(opt::kWheelOverIcon, 1) && !WheelCombinationHeld())
            StepVolume(up);
    };
    // Announced by the monitor, as any change of the mute switch is.
    commands.toggleMute = [this] {
        if (!WheelCombinationHeld())
            m_mixer.ToggleMute();
    };
    commands.openDialog = [this]() -> QWidget* { return m_openDialog.data(); };
    return commands;
}

template <typename Dialog>
void SonaroApp::RunModal()
{
    if (m_openDialog) {
        m_openDialog->raise();
        m_openDialog->activateWindow();
        return;
    }
    Dialog dialog;
    m_openDialog = &dialog;
    dialog.exec();
    m_openDialog = nullptr;
}

// Once per start, without holding the start up: the wheel cannot work, and
// the message says what the user can do about it.
void SonaroApp::TellWheelSourceError()
{
    const wchar_t* text = WheelSourceMessage(m_wheel.Started().error, CurrentLanguage());
    if (!text || !text[0])
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(app::kFullName), QString::fromWCharArray(text),
                                QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// The X server gives a session in the back no input; the kernel's devices
// give every session's, so only the evdev source needs to be told.
void SonaroApp::FollowSessionActivity()
{
    const WheelSourceStart& started = m_wheel.Started();
    if (started.kind != WheelSourceKind::Evdev || started.error != WheelSourceError::NoError)
        return;
    m_sessionActivity = std::make_unique<SessionActivity>();
    connect(m_sessionActivity.get(), &SessionActivity::activeChanged, this,
            [this](bool active) { m_wheel.SetSessionActive(active); });
}

void SonaroApp::ProbeOptionStore()
{
    // A store that does not keep a value is worth one warning per start; a
    // write that fails has been told by the save-problem message already.
    if (WriteOptionBOOL(opt::kIsTrue, 1) == 0 || ReadOptionBOOL(opt::kIsTrue, 0) != 0)
        return;
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(app::kFullName), UiText(text::kStoreHeadline));
    box.setInformativeText(UiText(text::kStoreFileText));
    box.exec();
}
