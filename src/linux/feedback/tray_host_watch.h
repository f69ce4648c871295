// Which tray hosts are there, followed as they come and go: a
// StatusNotifierItem host (the watcher's name on the session bus, with a
// host registered at it) and an XEmbed tray (the owner of the X screen's
// _NET_SYSTEM_TRAY_S<n> selection, announced by a MANAGER message on the
// root window and gone with its window). Nothing is polled.
#pragma once

#include <cstdint>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>

class QDBusServiceWatcher;

class TrayHostWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    TrayHostWatch();
    ~TrayHostWatch() override;

    // A watcher with a registered host: a StatusNotifierItem shows.
    bool StatusNotifierHostThere() const { return !m_watcherOwner.isEmpty() && m_hostRegistered; }
    // A watcher is there and has not yet said whether a host registered:
    // better to wait for its answer than to show an XEmbed icon for a moment
    // in a panel that hosts both kinds.
    bool StatusNotifierHostPending() const { return m_asking; }
    // The watcher's unique bus name: a new one is a restarted host, which
    // knows nothing of items registered with the old one.
    const QString& WatcherOwner() const { return m_watcherOwner; }
    // The XEmbed tray's manager window, 0 when there is none.
    uint32_t XEmbedManager() const { return m_manager; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void changed();

private slots:
    void OnHostRegistered();

private:
    void OnWatcherOwner(const QString& owner);
    void AskHostRegistered();
    void FindXEmbedManager();

    QDBusServiceWatcher* m_watcher = nullptr;
    QString m_watcherOwner;
    bool m_hostRegistered = false;
    bool m_asking = false;

    uint32_t m_trayAtom = 0;
    uint32_t m_managerAtom = 0;
    uint32_t m_manager = 0;
};
