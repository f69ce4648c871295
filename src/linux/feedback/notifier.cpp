#include "linux/feedback/notifier.h"

#include "linux/resources/launcher_id.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {
constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
constexpr char kAppName[] = "Sonaro";
constexpr char kAppIcon[] = "sonaro";
constexpr int kExpireMs = 3000;
} // namespace

void Notifier::Announce(const QString& summary, const QString& body, int level)
{
    m_summary = summary;
    m_body = body;
    m_level = level;
    // Until the server has told us the id of the previous notification a
    // new one could not replace it: keep only the newest and send it then.
    if (m_inFlight) {
        m_queued = true;
        return;
    }
    Send();
}

void Notifier::Send()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("value"), m_level);
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(kLauncherId));
    // No trail of volume notifications in the server's history.
    hints.insert(QStringLiteral("transient"), true);
    call << QString::fromLatin1(kAppName) << m_lastId << QString::fromLatin1(kAppIcon) << m_summary << m_body
         << QStringList() << hints << kExpireMs;
    m_inFlight = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), nullptr);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [this, watcher] {
        QDBusPendingReply<uint32_t> reply = *watcher;
        if (reply.isValid())
            m_lastId = reply.value();
        watcher->deleteLater();
        m_inFlight = false;
        if (m_queued) {
            m_queued = false;
            Send();
        }
    });
}
