/*
 * Qt D-Bus marshalling for the tray and menu structures: each writer and reader walks the fields
 * in the order of the header's signature, inside one structure. DBusMenuLayout nests, with
 * children sent as an array of variants that each wrap a layout, and read back by unwrapping each
 * variant's QDBusArgument recursively. RegisterTrayDBusTypes registers all ten types once, through
 * a function-local static.
 */
#include "linux/feedback/dbus_types.h"

#include <QDBusMetaType>

QDBusArgument& operator<<(QDBusArgument& out, const DBusIconPixmap& value)
{
    out.beginStructure();
    // Field order must match (iiay) exactly, or peers read width, height and bytes out of place.
    out << value.width << value.height << value.bytes;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusIconPixmap& value)
{
    in.beginStructure();
    in >> value.width >> value.height >> value.bytes;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const DBusToolTip& value)
{
    out.beginStructure();
    out << value.iconName << value.icon << value.title << value.text;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusToolTip& value)
{
    in.beginStructure();
    in >> value.iconName >> value.icon >> value.title >> value.text;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuLayout& value)
{
    out.beginStructure();
    out << value.id << value.properties;
    // Beginning the array with the QDBusVariant type id gives the signature av.
    out.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayout& child : value.children)
        out << QDBusVariant(QVariant::fromValue(child));
    out.endArray();
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuLayout& value)
{
    // Sonaro only sends layouts; a reader is needed for the type's registration.
    in.beginStructure();
    in >> value.id >> value.properties;
    in.beginArray();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
        DBusMenuLayout item;
        // A received child variant holds a QDBusArgument, which is read into a layout by this
        // operator again.
        qvariant_cast<QDBusArgument>(child.variant()) >> item;
        value.children.append(item);
    }
    in.endArray();
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuItemProperties& value)
{
    out.beginStructure();
    out << value.id << value.properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuItemProperties& value)
{
    in.beginStructure();
    in >> value.id >> value.properties;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuRemovedProperties& value)
{
    out.beginStructure();
    out << value.id << value.names;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuRemovedProperties& value)
{
    in.beginStructure();
    in >> value.id >> value.names;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuEvent& value)
{
    out.beginStructure();
    // The data variant keeps whatever type the host put in it.
    out << value.id << value.eventId << value.data << value.timestamp;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuEvent& value)
{
    in.beginStructure();
    in >> value.id >> value.eventId >> value.data >> value.timestamp;
    in.endStructure();
    return in;
}

void RegisterTrayDBusTypes()
{
    // The static's initializer runs once, even with concurrent first calls.
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusIconPixmap>();
        qDBusRegisterMetaType<DBusIconPixmaps>();
        qDBusRegisterMetaType<DBusToolTip>();
        qDBusRegisterMetaType<DBusMenuLayout>();
        qDBusRegisterMetaType<DBusMenuItemProperties>();
        qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
        qDBusRegisterMetaType<DBusMenuRemovedProperties>();
        qDBusRegisterMetaType<DBusMenuRemovedPropertiesList>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<DBusMenuEvents>();
        return true;
    }();
    (void)registered;
}
