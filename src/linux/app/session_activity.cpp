/*
 * Follows whether this login session is active by asking logind on the system bus, never waiting
 * for a reply. The constructor looks up the session object, and its reply leads to Follow. Follow
 * subscribes to PropertiesChanged on that path and then reads Active once. Both the signal and the
 * read go through Report, which emits activeChanged only when the value differs from the last one.
 */
#include "linux/app/session_activity.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <unistd.h>

#include <cstdlib>

namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kActive = QStringLiteral("Active");

} // namespace

SessionActivity::SessionActivity()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    // A set, non-empty XDG_SESSION_ID names the session directly; otherwise logind is asked which
    // session holds this process's pid.
    const char* id = std::getenv("XDG_SESSION_ID");
    QDBusMessage lookUp;
    if (id && id[0]) {
        lookUp = QDBusMessage::createMethodCall(kLogin, kManagerPath, kManager, QStringLiteral("GetSession"));
        lookUp << QString::fromLocal8Bit(id);
    } else {
        lookUp = QDBusMessage::createMethodCall(kLogin, kManagerPath, kManager, QStringLiteral("GetSessionByPID"));
        lookUp << static_cast<uint>(getpid());
    }
    // Asked without waiting: a slow system bus must not hold up the start.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(lookUp), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        // deleteLater rather than delete, because the watcher is still inside its finished signal.
        call->deleteLater();
        if (reply.isValid())
            Follow(reply.value());
    });
}

void SessionActivity::Follow(const QDBusObjectPath& session)
{
    m_path = session.path();
    // Subscribes before reading, so that a change arriving between the two is not lost.
    QDBusConnection::systemBus().connect(kLogin, m_path, kProperties, QStringLiteral("PropertiesChanged"), this,
                                         SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
    ReadActive();
}

void SessionActivity::ReadActive()
{
    QDBusMessage get = QDBusMessage::createMethodCall(kLogin, m_path, kProperties, QStringLiteral("Get"));
    get << kSession << kActive;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        call->deleteLater();
        if (reply.isValid())
            Report(reply.value().variant().toBool());
    });
}

void SessionActivity::OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                          const QStringList& invalidated)
{
    if (interface != kSession)
        return;
    if (changed.contains(kActive))
        Report(changed.value(kActive).toBool());
    else if (invalidated.contains(kActive))
        ReadActive();
}

void SessionActivity::Report(bool active)
{
    // An unchanged value emits nothing. Since m_active starts true, a first report of true stays
    // silent.
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged(active);
}
