// The structured D-Bus types of a StatusNotifierItem and its
// com.canonical.dbusmenu menu, with their marshalling.
#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QString>
#include <QVariantMap>

// a(iiay) element: one size of an icon, ARGB32 in network byte order.
struct DBusIconPixmap {
    int width = 0;
    int height = 0;
    QByteArray bytes;
};
using DBusIconPixmaps = QList<DBusIconPixmap>;

// (sa(iiay)ss)
struct DBusToolTip {
    QString iconName;
    DBusIconPixmaps icon;
    QString title;
    QString text;
};

// (ia{sv}av): a menu item with its children, each a variant of the same.
struct DBusMenuLayout {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayout> children;
};

// (ia{sv})
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using DBusMenuItemPropertiesList = QList<DBusMenuItemProperties>;

// (ias)
struct DBusMenuRemovedProperties {
    int id = 0;
    QStringList names;
};
using DBusMenuRemovedPropertiesList = QList<DBusMenuRemovedProperties>;

// (isvu)
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using DBusMenuEvents = QList<DBusMenuEvent>;

QDBusArgument& operator<<(QDBusArgument& out, const DBusIconPixmap& value);
const QDBusArgument& operator>>(const QDBusArgument& in, DBusIconPixmap& value);
QDBusArgument& operator<<(QDBusArgument& out, const DBusToolTip& value);
const QDBusArgument& operator>>(const QDBusArgument& in, DBusToolTip& value);
QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuLayout& value);
const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuLayout& value);
QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuItemProperties& value);
const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuItemProperties& value);
QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuRemovedProperties& value);
const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuRemovedProperties& value);
QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuEvent& value);
const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuEvent& value);

Q_DECLARE_METATYPE(DBusIconPixmap)
Q_DECLARE_METATYPE(DBusToolTip)
Q_DECLARE_METATYPE(DBusMenuLayout)
Q_DECLARE_METATYPE(DBusMenuItemProperties)
Q_DECLARE_METATYPE(DBusMenuRemovedProperties)
Q_DECLARE_METATYPE(DBusMenuEvent)

// Once, before any of the types crosses the bus.
void RegisterTrayDBusTypes();
