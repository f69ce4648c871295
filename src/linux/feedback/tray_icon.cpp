#include "linux/feedback/tray_icon.h"

#include <algorithm>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

#include "core/texts/texts.h"
#include "core/volume/volume_bar.h"
#include "core/volume/volume_control.h"
#include "linux/feedback/feedback_constants.h"
#include "linux/feedback/level_line.h"
#include "linux/feedback/x11_selection.h"
#include "linux/resources/sonaro_icon.h"
#include "linux/settings/language_choice.h"

namespace {
constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";
// Only while no tray host is there at all: how often to look for an XEmbed
// one (a StatusNotifierItem host announces itself on the bus). The pause
// grows, so a desktop without any tray costs next to nothing.
constexpr int kXEmbedPollFirstMs = 2000;
constexpr int kXEmbedPollLongestMs = 30000;
} // namespace

TrayIcon::TrayIcon(TrayCommands commands)
    : m_commands(std::move(commands))
{
    // Named for screen readers and automation; the title shows nowhere.
    m_menu.setWindowTitle(QStringLiteral("Sonaro Menu"));
    // The menu is built at every opening, with the level of that moment.
    connect(&m_menu, &QMenu::aboutToShow, this, &TrayIcon::RebuildMenu);
    RebuildMenu();

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        m_watcher = new QDBusServiceWatcher(QString::fromLatin1(kWatcherService), bus,
                                            QDBusServiceWatcher::WatchForRegistration
                                                | QDBusServiceWatcher::WatchForUnregistration,
                                            this);
        connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
            // A (re)started panel: an icon of the old host is gone with it.
            m_icon.reset();
            CreateIcon();
        });
        connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { m_icon.reset(); });
    }
    m_xembedPoll.setInterval(kXEmbedPollFirstMs);
    connect(&m_xembedPoll, &QTimer::timeout, this, &TrayIcon::CreateWhenHostIsThere);
    CreateWhenHostIsThere();
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::CreateWhenHostIsThere()
{
    if (m_icon)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const bool watcherThere = bus.isConnected() && bus.interface()
        && bus.interface()->isServiceRegistered(QString::fromLatin1(kWatcherService)).value();
    if (watcherThere || IsXEmbedTrayPresent()) {
        CreateIcon();
        return;
    }
    // At login the panel may come after us: wait for it instead of failing.
    if (m_xembedPoll.isActive())
        m_xembedPoll.setInterval(std::min(m_xembedPoll.interval() * 2, kXEmbedPollLongestMs));
    else
        m_xembedPoll.start(kXEmbedPollFirstMs);
}

void TrayIcon::CreateIcon()
{
    m_xembedPoll.stop();
    m_icon = std::make_unique<QSystemTrayIcon>(SonaroIcon());
    m_icon->setToolTip(QStringLiteral("Sonaro"));
    m_icon->setContextMenu(&m_menu);
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, &TrayIcon::OnActivated);
    m_icon->show();
}

void TrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::DoubleClick && reason != QSystemTrayIcon::Context
        && reason != QSystemTrayIcon::Trigger)
        return;
    if (QWidget* dialog = m_commands.openDialog ? m_commands.openDialog() : nullptr) {
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    // A single click does nothing; the menu opens by itself on a right click.
    if (reason == QSystemTrayIcon::DoubleClick && m_commands.settings)
        m_commands.settings();
}

void TrayIcon::RebuildMenu()
{
    m_menu.clear();
    // While a dialog is open the menu offers nothing, as the disabled owner
    // window does on Windows; the click raises the dialog instead.
    QWidget* dialog = m_commands.openDialog ? m_commands.openDialog() : nullptr;
    if (dialog && m_menu.isVisible()) {
        dialog->raise();
        dialog->activateWindow();
    }
    const bool enabled = dialog == nullptr;
    const TextLanguage language = CurrentLanguage();
    auto text = [language](int id) { return QString::fromWCharArray(LookUpText(language, id)); };

    QAction* settings = m_menu.addAction(text(text::kMenuSettings));
    settings->setEnabled(enabled);
    connect(settings, &QAction::triggered, this, [this] { if (m_commands.settings) m_commands.settings(); });
    m_menu.setDefaultAction(settings);
    m_menu.addSeparator();
    m_levelLine = m_menu.addAction(QString());
    m_levelLine->setEnabled(false);
    m_levelBar = m_menu.addAction(QString());
    m_levelBar->setEnabled(false);
    SetLevelTexts();
    m_menu.addSeparator();
    QAction* info = m_menu.addAction(text(text::kMenuInfo));
    info->setEnabled(enabled);
    connect(info, &QAction::triggered, this, [this] { if (m_commands.info) m_commands.info(); });
    QAction* website = m_menu.addAction(text(text::kMenuWebsite));
    website->setEnabled(enabled);
    connect(website, &QAction::triggered, this, [this] { if (m_commands.website) m_commands.website(); });
    m_menu.addSeparator();
    QAction* exit = m_menu.addAction(text(text::kMenuExit));
    exit->setEnabled(enabled);
    connect(exit, &QAction::triggered, this, [this] { if (m_commands.exit) m_commands.exit(); });
}

void TrayIcon::SetLevelTexts()
{
    m_levelLine->setText(FormatLevelLine(text::kMenuLevel, GetVolumeState(), kMenuLineChars));
    // The bar of a fresh reading, as the level line's own.
    wchar_t bar[feedback::kMenuBarCells + 1];
    FormatVolumeBar(GetVolumePercent(), feedback::kMenuBarCells, bar);
    m_levelBar->setText(QString::fromWCharArray(bar));
}

void TrayIcon::RefreshMenuLevel()
{
    // In place, so the items keep their ids for a panel that shows the menu
    // right now; a menu of our own on screen keeps the level it opened with.
    if (!m_menu.isVisible())
        SetLevelTexts();
}
