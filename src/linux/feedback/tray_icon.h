// The tray icon and its menu. The icon is made only once a tray host is
// there (Qt chooses StatusNotifierItem or XEmbed once, when an icon is
// made), and made anew whenever the StatusNotifierItem host comes back.
#pragma once

#include <functional>
#include <memory>

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

class QDBusServiceWatcher;

struct TrayCommands {
    std::function<void()> settings;
    std::function<void()> info;
    std::function<void()> website;
    std::function<void()> exit;
    // The open modal dialog, if any: clicks on the icon only raise it.
    std::function<QWidget*()> openDialog;
};

class TrayIcon : public QObject {
public:
    explicit TrayIcon(TrayCommands commands);
    ~TrayIcon() override;

    // Rebuilds the menu's items with the level of this moment.
    void RebuildMenu();
    // The level lines follow a change while the menu is closed, for hosts
    // that read the menu without announcing its opening.
    void RefreshMenuLevel();
    bool HasIcon() const { return m_icon != nullptr; }

private:
    void CreateWhenHostIsThere();
    void CreateIcon();
    void OnActivated(QSystemTrayIcon::ActivationReason reason);
    void SetLevelTexts();

    TrayCommands m_commands;
    QMenu m_menu;
    QAction* m_levelLine = nullptr;
    QAction* m_levelBar = nullptr;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    QDBusServiceWatcher* m_watcher = nullptr;
    QTimer m_xembedPoll;
};
