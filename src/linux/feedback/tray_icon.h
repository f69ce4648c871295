// The tray icon and its menu. Sonaro shows one icon in whichever tray is
// there, following hosts as they come and go: a StatusNotifierItem (Qt's
// tray icon, made only while a StatusNotifierItem host is registered, since
// Qt chooses its kind once per process) where a host speaks it, else an
// XEmbed icon of its own.
#pragma once

#include <functional>
#include <memory>

#include <QMenu>
#include <QObject>
#include <QRect>
#include <QTimer>

#include "linux/feedback/status_notifier_item.h"
#include "linux/feedback/tray_host_watch.h"
#include "linux/feedback/xembed_icon.h"

struct TrayCommands {
    std::function<void()> settings;
    std::function<void()> info;
    std::function<void()> website;
    std::function<void()> exit;
    // One notch of the wheel over the icon.
    std::function<void(bool up)> wheelNotch;
    // A middle click on the icon, or the menu's "Mute".
    std::function<void()> toggleMute;
    // The open modal dialog, if any: clicks on the icon only raise it.
    std::function<QWidget*()> openDialog;
};

// The tray menu as the popup must keep clear of it.
struct OpenTrayMenu {
    bool open = false;
    QRect place; // empty where the panel draws the menu itself
};

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(TrayCommands commands);
    ~TrayIcon() override;

    // Rebuilds the menu's items with the level of this moment.
    void RebuildMenu();
    // The level lines follow a change while the menu is closed, for hosts
    // that read the menu without announcing its opening.
    void RefreshMenuLevel();
    bool HasIcon() const { return m_sniIcon || m_xembedIcon; }
    OpenTrayMenu OpenMenu() const;

signals:
    void menuOpenedOrClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeMenu();
    void FollowHosts();
    void CreateStatusNotifierIcon();
    void OpenSettings();
    bool RaiseOpenDialog();
    void SetLevelTexts();
    void SetHostMenuOpen(bool open);
    void ToggleMute();
    void ShowMuteState(bool muted);
    const QIcon& CurrentIcon() const;

    TrayCommands m_commands;
    std::unique_ptr<QMenu> m_menu;
    QAction* m_levelLine = nullptr;
    QAction* m_levelBar = nullptr;
    QAction* m_mute = nullptr;
    bool m_iconMuted = false;
    TrayHostWatch m_hosts;
    std::unique_ptr<StatusNotifierItem> m_sniIcon;
    QString m_sniWatcher; // the watcher the item registered with
    std::unique_ptr<XEmbedIcon> m_xembedIcon;
    bool m_hostMenuOpen = false;
    QTimer m_hostMenuGuard;
};
