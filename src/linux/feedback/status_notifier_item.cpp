/*
 * Puts a tray item and its menu on the session bus and passes the host's calls on to optional
 * callbacks. The constructor turns the icon into pixmaps at fixed sizes, exports the item and the
 * menu at two fixed paths, claims a bus name for this item and asks the watcher to register it.
 * The destructor gives the name and both paths up again. Clicks go straight to the matching
 * callback. Vertical scrolls go through ScrollNotches, whose remainder lives in the item, so wheel
 * units left over from one call add up with the next.
 */
#include "linux/feedback/status_notifier_item.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QImage>
#include <QtEndian>

namespace {
constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kMenuPath[] = "/MenuBar";
constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
constexpr char kWatcherInterface[] = "org.kde.StatusNotifierWatcher";
constexpr int kNotchUnits = 120;
// The sizes panels draw at, from small panels to large ones at 200 %.
constexpr int kPixmapSizes[] = {16, 22, 24, 32, 48, 64};

// Each size that renders to a non-null image gives one entry. Sizes that fail are skipped, so the
// list can be shorter than the table, or empty.
DBusIconPixmaps Pixmaps(const QIcon& icon)
{
    DBusIconPixmaps pixmaps;
    for (int size : kPixmapSizes) {
        QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        // The aspect ratio is kept, so a non-square icon gives a pixmap narrower or shorter than
        // size. That is why width and height are read from the scaled image.
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        DBusIconPixmap pixmap;
        pixmap.width = image.width();
        pixmap.height = image.height();
        // Four bytes a pixel, for example 16384 bytes for 64 by 64. The cast widens before
        // multiplying, so the product is not computed in int.
        pixmap.bytes.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<quint32*>(pixmap.bytes.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian(line[x]);
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

// One name per item made by this process: a host that saw an item before
// takes a new one for new.
QString NextServiceName()
{
    // Pre-incremented from zero, so the first item gets the suffix -<pid>-1 and the second -2.
    static int count = 0;
    return QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
}
} // namespace

// GTK steps reset the remainder: a delta of 1 gives -1 (down) and -1 gives 1 (up). Qt units
// accumulate instead, and division truncates toward zero. From a remainder of 0, a delta of 200
// gives 1 notch with 80 left over; a following 160 makes 240, giving 2 notches and 0 left over.
int ScrollNotches(int delta, int* rest)
{
    if (std::abs(delta) < kNotchUnits) {
        // GTK's sign: y grows downwards, so a notch up is negative.
        *rest = 0;
        return delta < 0 ? 1 : (delta > 0 ? -1 : 0);
    }
    *rest += delta;
    const int notches = *rest / kNotchUnits;
    *rest -= notches * kNotchUnits;
    return notches;
}

// m_menu reads m_actions.menu, which works only because m_actions is declared, and so initialised,
// before m_menu.
StatusNotifierItem::StatusNotifierItem(QMenu* menu, const QIcon& icon, StatusNotifierActions actions)
    : m_actions(std::move(actions))
    , m_menu(menu, m_actions.menu)
    , m_pixmaps(Pixmaps(icon))
    , m_serviceName(NextServiceName())
{
    // Runs before the exports below, which publish properties of the tray DBus types.
    RegisterTrayDBusTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto exported = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                          QDBusConnection::ExportAllProperties;
    bus.registerObject(QLatin1String(kItemPath), this, exported);
    bus.registerObject(QLatin1String(kMenuPath), &m_menu, exported);
    // The name is claimed only after both paths are exported, so a host reacting to it finds the
    // objects already there.
    bus.registerService(m_serviceName);
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kWatcherService), QLatin1String(kWatcherPath),
                                                       QLatin1String(kWatcherInterface),
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    // The watcher is handed the bus name, not a path. The reply is never awaited, so construction
    // does not block when no watcher runs.
    call << m_serviceName;
    bus.asyncCall(call);
}

// Undoes the constructor's bus registrations in reverse order.
StatusNotifierItem::~StatusNotifierItem()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(m_serviceName);
    bus.unregisterObject(QLatin1String(kMenuPath));
    bus.unregisterObject(QLatin1String(kItemPath));
}

void StatusNotifierItem::SetIcon(const QIcon& icon)
{
    // Hosts re-read IconPixmap only after the NewIcon signal.
    m_pixmaps = Pixmaps(icon);
    emit NewIcon();
}

DBusToolTip StatusNotifierItem::ToolTip() const
{
    DBusToolTip tip;
    // Only the title is filled; the tooltip's icon and text parts stay empty.
    tip.title = Title();
    return tip;
}

QDBusObjectPath StatusNotifierItem::Menu() const
{
    // The same path the constructor exported m_menu at.
    return QDBusObjectPath(QLatin1String(kMenuPath));
}

void StatusNotifierItem::Activate(int, int)
{
    // Each action is optional: an empty callback turns the host's call into a no-op.
    if (m_actions.activate)
        m_actions.activate();
}

void StatusNotifierItem::SecondaryActivate(int, int)
{
    if (m_actions.secondaryActivate)
        m_actions.secondaryActivate();
}

void StatusNotifierItem::ContextMenu(int, int)
{
    if (m_actions.contextMenu)
        m_actions.contextMenu();
}

void StatusNotifierItem::Scroll(int delta, const QString& orientation)
{
    // Horizontal scrolls are ignored. Without a notch callback, m_scrollRest is not touched
    // either.
    if (orientation.compare(QLatin1String("vertical"), Qt::CaseInsensitive) != 0 || !m_actions.notch)
        return;
    // A positive count becomes "up" calls and a negative one "down" calls; only one of the two
    // loops runs.
    int notches = ScrollNotches(delta, &m_scrollRest);
    for (; notches > 0; --notches)
        m_actions.notch(true);
    for (; notches < 0; ++notches)
        m_actions.notch(false);
}
