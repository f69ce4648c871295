#include "linux/feedback/tray_icon.h"

#include <QEvent>

#include "core/texts/texts.h"
#include "core/volume/volume_bar.h"
#include "core/volume/volume_control.h"
#include "linux/feedback/feedback_constants.h"
#include "linux/feedback/level_line.h"
#include "linux/resources/sonaro_icon.h"
#include "linux/settings/language_choice.h"

namespace {
// A panel that opens its menu and never says it closed must not keep the
// popup away for good.
constexpr int kHostMenuLongestMs = 15000;
} // namespace

TrayIcon::TrayIcon(TrayCommands commands)
    : m_commands(std::move(commands))
{
    m_hostMenuGuard.setSingleShot(true);
    m_hostMenuGuard.setInterval(kHostMenuLongestMs);
    connect(&m_hostMenuGuard, &QTimer::timeout, this, [this] { SetHostMenuOpen(false); });
    MakeMenu();

    // Queued: the watch reports from inside Qt's handling of an X event.
    connect(&m_hosts, &TrayHostWatch::changed, this, &TrayIcon::FollowHosts, Qt::QueuedConnection);
    FollowHosts();
}

void TrayIcon::MakeMenu()
{
    // A menu of its own for each icon: Qt binds a menu to the first tray
    // icon's kind of menu for good.
    m_menu = std::make_unique<QMenu>();
    // Named for screen readers and automation; the title shows nowhere.
    m_menu->setWindowTitle(QStringLiteral("Sonaro Menu"));
    // The menu is built at every opening, with the level of that moment.
    // A panel that draws the menu itself says so through the same signals.
    connect(m_menu.get(), &QMenu::aboutToShow, this, &TrayIcon::RebuildMenu);
    m_menu->installEventFilter(this);
    RebuildMenu();
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::FollowHosts()
{
    if (m_hosts.StatusNotifierHostPending())
        return; // its answer comes as another change
    if (m_hosts.StatusNotifierHostThere()) {
        m_xembedIcon.reset();
        // A (re)started host knows nothing of the item of the one before.
        if (!m_sniIcon || m_sniWatcher != m_hosts.WatcherOwner())
            CreateStatusNotifierIcon();
        return;
    }
    m_sniIcon.reset();
    m_sniWatcher.clear();
    SetHostMenuOpen(false);
    const uint32_t manager = m_hosts.XEmbedManager();
    if (manager == 0) {
        m_xembedIcon.reset();
        return;
    }
    if (m_xembedIcon && m_xembedIcon->Manager() == manager)
        return;
    m_xembedIcon.reset();
    MakeMenu();
    XEmbedIconActions actions;
    actions.menu = [this](const QPoint& at) {
        if (!RaiseOpenDialog())
            m_menu->popup(at);
    };
    actions.click = [this] { RaiseOpenDialog(); };
    actions.doubleClick = [this] { OpenSettings(); };
    actions.middleClick = [this] { ToggleMute(); };
    actions.notch = [this](bool up) {
        if (m_commands.wheelNotch)
            m_commands.wheelNotch(up);
    };
    m_xembedIcon = std::make_unique<XEmbedIcon>(manager, std::move(actions));
    m_xembedIcon->SetIcon(CurrentIcon());
}

void TrayIcon::CreateStatusNotifierIcon()
{
    m_sniIcon.reset();
    SetHostMenuOpen(false); // a menu of the host before is gone with it
    MakeMenu();
    StatusNotifierActions actions;
    // Hosts send Activate for a click and never a double click: the click
    // opens the settings.
    actions.activate = [this] { OpenSettings(); };
    actions.secondaryActivate = [this] { ToggleMute(); };
    actions.contextMenu = [this] { RaiseOpenDialog(); };
    actions.notch = [this](bool up) {
        if (m_commands.wheelNotch)
            m_commands.wheelNotch(up);
    };
    // The panel draws the menu; it is built at each opening with the level
    // of that moment.
    actions.menu.opening = [this] {
        RebuildMenu();
        SetHostMenuOpen(true);
    };
    actions.menu.closed = [this] { SetHostMenuOpen(false); };
    m_sniWatcher = m_hosts.WatcherOwner();
    m_sniIcon = std::make_unique<StatusNotifierItem>(m_menu.get(), CurrentIcon(), std::move(actions));
}

bool TrayIcon::RaiseOpenDialog()
{
    QWidget* dialog = m_commands.openDialog ? m_commands.openDialog() : nullptr;
    if (!dialog)
        return false;
    dialog->raise();
    dialog->activateWindow();
    return true;
}

void TrayIcon::OpenSettings()
{
    if (RaiseOpenDialog())
        return;
    // Once the click's handling is over: the dialog runs its own loop, and a
    // panel's Activate call gets its answer at once.
    QTimer::singleShot(0, this, [this] {
        if (!RaiseOpenDialog() && m_commands.settings)
            m_commands.settings();
    });
}

void TrayIcon::SetHostMenuOpen(bool open)
{
    if (open)
        m_hostMenuGuard.start();
    else
        m_hostMenuGuard.stop();
    if (open == m_hostMenuOpen)
        return;
    m_hostMenuOpen = open;
    emit menuOpenedOrClosed();
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    // Our own menu (XEmbed): its place is known once it is on screen.
    if (watched == m_menu.get() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        QTimer::singleShot(0, this, [this] { emit menuOpenedOrClosed(); });
    return QObject::eventFilter(watched, event);
}

OpenTrayMenu TrayIcon::OpenMenu() const
{
    OpenTrayMenu menu;
    if (m_menu->isVisible()) {
        menu.open = true;
        menu.place = m_menu->frameGeometry();
    } else if (m_hostMenuOpen) {
        menu.open = true;
    }
    return menu;
}

void TrayIcon::RebuildMenu()
{
    m_menu->clear();
    // While a dialog is open the menu offers nothing, as the disabled owner
    // window does on Windows; the click raises the dialog instead.
    QWidget* dialog = m_commands.openDialog ? m_commands.openDialog() : nullptr;
    if (dialog && m_menu->isVisible()) {
        dialog->raise();
        dialog->activateWindow();
    }
    const bool enabled = dialog == nullptr;
    const TextLanguage language = CurrentLanguage();
    auto text = [language](int id) { return QString::fromWCharArray(LookUpText(language, id)); };

    QAction* settings = m_menu->addAction(text(text::kMenuSettings));
    settings->setEnabled(enabled);
    connect(settings, &QAction::triggered, this, [this] { if (m_commands.settings) m_commands.settings(); });
    m_menu->setDefaultAction(settings);
    m_menu->addSeparator();
    m_levelLine = m_menu->addAction(QString());
    m_levelLine->setEnabled(false);
    m_levelBar = m_menu->addAction(QString());
    m_levelBar->setEnabled(false);
    m_mute = m_menu->addAction(text(text::kMenuMute));
    m_mute->setCheckable(true);
    m_mute->setEnabled(enabled);
    connect(m_mute, &QAction::triggered, this, &TrayIcon::ToggleMute);
    SetLevelTexts();
    m_menu->addSeparator();
    QAction* info = m_menu->addAction(text(text::kMenuInfo));
    info->setEnabled(enabled);
    connect(info, &QAction::triggered, this, [this] { if (m_commands.info) m_commands.info(); });
    QAction* website = m_menu->addAction(text(text::kMenuWebsite));
    website->setEnabled(enabled);
    connect(website, &QAction::triggered, this, [this] { if (m_commands.website) m_commands.website(); });
    m_menu->addSeparator();
    QAction* exit = m_menu->addAction(text(text::kMenuExit));
    exit->setEnabled(enabled);
    connect(exit, &QAction::triggered, this, [this] { if (m_commands.exit) m_commands.exit(); });
    if (m_sniIcon)
        m_sniIcon->MenuChanged();
}

void TrayIcon::SetLevelTexts()
{
    const VolumeState state = GetVolumeState();
    m_levelLine->setText(FormatLevelLine(text::kMenuLevel, state, kMenuLineChars));
    m_mute->setChecked(state.muted);
    ShowMuteState(state.muted);
    // The bar of a fresh reading, as the level line's own.
    wchar_t bar[feedback::kMenuBarCells + 1];
    FormatVolumeBar(GetVolumePercent(), feedback::kMenuBarCells, bar);
    m_levelBar->setText(QString::fromWCharArray(bar));
}

void TrayIcon::ToggleMute()
{
    if (m_commands.toggleMute)
        m_commands.toggleMute();
}

const QIcon& TrayIcon::CurrentIcon() const
{
    return m_iconMuted ? MutedSonaroIcon() : SonaroIcon();
}

void TrayIcon::ShowMuteState(bool muted)
{
    if (muted == m_iconMuted)
        return;
    m_iconMuted = muted;
    if (m_sniIcon)
        m_sniIcon->SetIcon(CurrentIcon());
    if (m_xembedIcon)
        m_xembedIcon->SetIcon(CurrentIcon());
}

void TrayIcon::RefreshMenuLevel()
{
    ShowMuteState(GetVolumeState().muted);
    // In place, so the items keep their ids for a panel that shows the menu
    // right now; a menu of our own on screen keeps the level it opened with.
    if (m_menu->isVisible())
        return;
    SetLevelTexts();
    if (m_sniIcon)
        m_sniIcon->MenuChanged();
}
