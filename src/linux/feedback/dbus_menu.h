// A QMenu offered to a tray host over com.canonical.dbusmenu, as the host
// draws the menu itself. The menu is flat: item n is the menu's n-th action
// (from 1), the root is 0. The host's opening and closing are told through
// the callbacks, so the popup can keep clear of the host's menu.
#pragma once

#include <functional>

#include <QDBusVariant>
#include <QMenu>
#include <QObject>
#include <QPointer>

#include "linux/feedback/dbus_types.h"

struct DBusMenuHooks {
    std::function<void()> opening; // before the host reads the layout to show it
    std::function<void()> closed;
};

class DBusMenu : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ Version)
    Q_PROPERTY(QString TextDirection READ TextDirection)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(QStringList IconThemePath READ IconThemePath)
public:
    DBusMenu(QMenu* menu, DBusMenuHooks hooks);

    // The menu's items changed: hosts read the layout again.
    void Changed();

    uint Version() const { return 3; }
    QString TextDirection() const { return QStringLiteral("ltr"); }
    QString Status() const { return QStringLiteral("normal"); }
    QStringList IconThemePath() const { return {}; }

public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames, DBusMenuLayout& layout);
    DBusMenuItemPropertiesList GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const DBusMenuEvents& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

signals:
    void ItemsPropertiesUpdated(const DBusMenuItemPropertiesList& updated, const DBusMenuRemovedPropertiesList& removed);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    QVariantMap Properties(int id) const;
    QAction* Action(int id) const;
    bool HandleEvent(int id, const QString& eventId);

    QPointer<QMenu> m_menu;
    DBusMenuHooks m_hooks;
    uint m_revision = 1;
};
