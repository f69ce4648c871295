#include "linux/feedback/notifier.h"

#include "linux/resources/launcher_id.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QImage>
#include <QStandardPaths>
#include <QStringList>
#include <QVariantMap>

#include "linux/resources/sonaro_icon.h"

// The "image-data" hint: raw RGBA pixels, (iiibiiay) on the bus.
struct NotificationImage {
    int width = 0;
    int height = 0;
    int rowStride = 0;
    bool hasAlpha = true;
    int bitsPerSample = 8;
    int channels = 4;
    QByteArray pixels;
};
Q_DECLARE_METATYPE(NotificationImage)

QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& image)
{
    argument.beginStructure();
    argument << image.width << image.height << image.rowStride << image.hasAlpha << image.bitsPerSample
             << image.channels << image.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage& image)
{
    argument.beginStructure();
    argument >> image.width >> image.height >> image.rowStride >> image.hasAlpha >> image.bitsPerSample
        >> image.channels >> image.pixels;
    argument.endStructure();
    return argument;
}

namespace {
constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
constexpr char kAppName[] = "Sonaro";
constexpr char kAppIcon[] = "sonaro";
constexpr char kInstalledIcon[] = "icons/hicolor/48x48/apps/sonaro.png";
constexpr int kImageSize = 48;
constexpr int kExpireMs = 3000;

// The icon travels with each notification as pixels, so it shows whether or
// not Sonaro is installed (the build tree's program has no icon in any
// theme, and servers draw a placeholder for a name they cannot find).
const NotificationImage& IconImage()
{
    static const NotificationImage image = [] {
        qDBusRegisterMetaType<NotificationImage>();
        const QImage picture = SonaroIcon().pixmap(kImageSize, kImageSize).toImage().convertToFormat(
            QImage::Format_RGBA8888);
        NotificationImage built;
        built.width = picture.width();
        built.height = picture.height();
        built.rowStride = static_cast<int>(picture.bytesPerLine());
        built.pixels = QByteArray(reinterpret_cast<const char*>(picture.constBits()),
                                  static_cast<int>(picture.sizeInBytes()));
        return built;
    }();
    return image;
}

// The theme name only where the server can find it: the hicolor theme, the
// fall-back of every theme, holds the installed icon.
QString AppIconName()
{
    static const QString name = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                       QString::fromLatin1(kInstalledIcon)).isEmpty()
        ? QString()
        : QString::fromLatin1(kAppIcon);
    return name;
}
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
    hints.insert(QStringLiteral("image-data"), QVariant::fromValue(IconImage()));
    call << QString::fromLatin1(kAppName) << m_lastId << AppIconName() << m_summary << m_body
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
