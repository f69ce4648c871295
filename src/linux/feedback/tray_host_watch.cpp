/*
 * Tracks whether the desktop offers a tray of either kind, and emits changed when the answer may
 * differ. On the session bus it follows the owner of the StatusNotifierWatcher name and asks that
 * owner, through a Properties Get, whether a host has registered. It asks again when the owner
 * changes or a host announces itself. On X11 it reads the owner of the _NET_SYSTEM_TRAY_S<screen>
 * selection and re-reads it on MANAGER client messages or when the owning window is destroyed.
 * m_watcherOwner, m_hostRegistered and m_manager hold the latest answers that changed points to.
 */
#include "linux/feedback/tray_host_watch.h"

#include <cstdlib>
#include <string>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace {
constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
constexpr char kWatcherInterface[] = "org.kde.StatusNotifierWatcher";

// Null when Qt does not run on X11, for example under Wayland; then the whole X11 half stays idle.
xcb_connection_t* QtConnection()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The screen of $DISPLAY, where Sonaro's windows and its tray live.
xcb_window_t DefaultRoot(xcb_connection_t* connection, int* screenNumber)
{
    // A null name makes xcb read $DISPLAY. On failure screen stays 0, and host is allocated, and
    // so freed, only on success.
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    *screenNumber = screen;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // If the setup lists fewer screens than the number, it.rem reaches 0 and XCB_NONE comes back,
    // which disables the X11 watch.
    for (int i = 0; i < screen && it.rem > 0; ++i)
        xcb_screen_next(&it);
    return it.rem > 0 ? it.data->root : XCB_NONE;
}

xcb_atom_t Atom(xcb_connection_t* connection, const std::string& name)
{
    // A blocking round trip. Passing 0 for only_if_exists creates the atom if it is missing; a
    // null reply gives XCB_NONE. The reply is malloc'd by xcb, hence free.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}
} // namespace

TrayHostWatch::TrayHostWatch()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus nothing is watched there, and m_watcherOwner stays empty.
    if (bus.isConnected()) {
        m_watcher = new QDBusServiceWatcher(QString::fromLatin1(kWatcherService), bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
        // Only the new owner matters; an empty string means the name vanished, which
        // OnWatcherOwner reads as no host.
        connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& owner) { OnWatcherOwner(owner); });
        // A watcher may come up before its host registers with it.
        bus.connect(QString(), QString::fromLatin1(kWatcherPath), QString::fromLatin1(kWatcherInterface),
                    QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(OnHostRegistered()));
        // The service watcher reports only later changes, so the current owner is read once here.
        // An unowned name yields an empty string.
        if (bus.interface()) {
            const QString owner = bus.interface()->serviceOwner(QString::fromLatin1(kWatcherService)).value();
            OnWatcherOwner(owner);
        }
    }

    if (xcb_connection_t* connection = QtConnection()) {
        // Qt listens to the root window's structure events already (that is
        // where MANAGER messages arrive); this filter sees them too.
        int screen = 0;
        if (DefaultRoot(connection, &screen) != XCB_NONE) {
            // For example, screen 0 gives _NET_SYSTEM_TRAY_S0.
            m_trayAtom = Atom(connection, "_NET_SYSTEM_TRAY_S" + std::to_string(screen));
            m_managerAtom = Atom(connection, "MANAGER");
            // Installed before the first lookup, so a manager appearing right after it is not
            // missed.
            qApp->installNativeEventFilter(this);
            FindXEmbedManager();
        }
    }
}

TrayHostWatch::~TrayHostWatch()
{
    if (m_trayAtom)
        qApp->removeNativeEventFilter(this);
}

void TrayHostWatch::OnWatcherOwner(const QString& owner)
{
    // Forgets the old owner's answer. A reply still on its way for that owner is dropped, because
    // its captured owner no longer matches.
    m_watcherOwner = owner;
    m_hostRegistered = false;
    m_asking = false;
    if (!owner.isEmpty())
        AskHostRegistered();
    emit changed();
}

void TrayHostWatch::OnHostRegistered()
{
    // The signal is matched from any sender on that path. The checks skip it when no watcher is
    // known, or once a host has already been seen.
    if (!m_watcherOwner.isEmpty() && !m_hostRegistered)
        AskHostRegistered();
}

void TrayHostWatch::AskHostRegistered()
{
    // Qt decides once, at its first tray icon, between a StatusNotifierItem
    // and XEmbed by this very property: ask it before letting Qt decide.
    QDBusMessage call = QDBusMessage::createMethodCall(m_watcherOwner, QString::fromLatin1(kWatcherPath),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << QString::fromLatin1(kWatcherInterface) << QStringLiteral("IsStatusNotifierHostRegistered");
    // The copy lets the reply handler tell whether the owner changed while the call was out.
    const QString askedOwner = m_watcherOwner;
    m_asking = true;
    auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, askedOwner] {
        // deleteLater rather than delete, since pending is still emitting finished.
        pending->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *pending;
        // A stale reply, or one arriving after a true answer, changes nothing.
        if (askedOwner != m_watcherOwner || m_hostRegistered)
            return;
        m_asking = false;
        // An error reply or a missing property counts as no host registered.
        m_hostRegistered = reply.isValid() && reply.value().variant().toBool();
        emit changed();
    });
}

void TrayHostWatch::FindXEmbedManager()
{
    xcb_connection_t* connection = QtConnection();
    if (!connection)
        return;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, m_trayAtom), nullptr);
    const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
    std::free(reply);
    // An unchanged owner emits nothing, so repeated MANAGER messages for the same tray stay
    // silent.
    if (owner == m_manager)
        return;
    m_manager = owner;
    if (owner != XCB_NONE) {
        // Its destruction is the tray's end: listen to the window's structure.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Selecting structure events on the tray's window makes the server send this client that
        // window's DestroyNotify.
        xcb_change_window_attributes(connection, owner, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
    }
    emit changed();
}

bool TrayHostWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    // Qt's xcb platform passes its events under this type name.
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks events sent with SendEvent. Masking it lets a MANAGER broadcast from the
    // new tray owner match XCB_CLIENT_MESSAGE.
    switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        // A MANAGER message names its selection in the second word, so only the tray selection of
        // this screen triggers a re-read.
        if (client->type == m_managerAtom && client->format == 32 && client->data.data32[1] == m_trayAtom)
            FindXEmbedManager();
        break;
    }
    case XCB_DESTROY_NOTIFY:
        // After the window is gone, the lookup usually finds no owner; m_manager then becomes
        // XCB_NONE and changed fires.
        if (static_cast<const xcb_destroy_notify_event_t*>(message)->window == m_manager && m_manager)
            FindXEmbedManager();
        break;
    default:
        break;
    }
    // Returning false leaves every event to Qt.
    return false; // Qt handles every event as before
}
