// Sonaro's StatusNotifierItem: the item object, its properties and signals,
// and its dbusmenu menu, under a bus name of its own, registered with the
// host's watcher. Sonaro's own rather than Qt's tray icon, which drops the
// host's Scroll calls.
#pragma once

#include <functional>
#include <memory>

#include <QDBusObjectPath>
#include <QIcon>
#include <QObject>

#include "linux/feedback/dbus_menu.h"
#include "linux/feedback/dbus_types.h"

struct StatusNotifierActions {
    std::function<void()> activate;          // a click
    std::function<void()> secondaryActivate; // a middle click
    std::function<void()> contextMenu;       // the host asks Sonaro to show its menu
    std::function<void(bool up)> notch;      // one notch of the wheel, vertical
    DBusMenuHooks menu;
};

class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ Category)
    Q_PROPERTY(QString Id READ Id)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(int WindowId READ WindowId)
    Q_PROPERTY(QString IconThemePath READ Empty)
    Q_PROPERTY(QString IconName READ Empty)
    Q_PROPERTY(DBusIconPixmaps IconPixmap READ IconPixmap)
    Q_PROPERTY(QString OverlayIconName READ Empty)
    Q_PROPERTY(DBusIconPixmaps OverlayIconPixmap READ NoPixmaps)
    Q_PROPERTY(QString AttentionIconName READ Empty)
    Q_PROPERTY(DBusIconPixmaps AttentionIconPixmap READ NoPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ Empty)
    Q_PROPERTY(DBusToolTip ToolTip READ ToolTip)
    Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ Menu)
public:
    // Registers at once with the watcher that is there now.
    StatusNotifierItem(QMenu* menu, const QIcon& icon, StatusNotifierActions actions);
    ~StatusNotifierItem() override;

    void SetIcon(const QIcon& icon);
    void MenuChanged() { m_menu.Changed(); }

    QString Category() const { return QStringLiteral("ApplicationStatus"); }
    QString Id() const { return QStringLiteral("sonaro"); }
    QString Title() const { return QStringLiteral("Sonaro"); }
    QString Status() const { return QStringLiteral("Active"); }
    int WindowId() const { return 0; }
    QString Empty() const { return {}; }
    DBusIconPixmaps IconPixmap() const { return m_pixmaps; }
    DBusIconPixmaps NoPixmaps() const { return {}; }
    DBusToolTip ToolTip() const;
    bool ItemIsMenu() const { return false; }
    QDBusObjectPath Menu() const;

public slots:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

private:
    StatusNotifierActions m_actions;
    DBusMenu m_menu;
    DBusIconPixmaps m_pixmaps;
    QString m_serviceName;
    int m_scrollRest = 0;
};

// How many notches a host's Scroll call means (negative: down). Qt's hosts
// (lxqt-panel, Plasma) send the wheel's 120 units a notch, positive upwards;
// GTK's (xfce4-panel) one call a notch with a delta of 1, negative upwards.
int ScrollNotches(int delta, int* rest);
