#include "linux/app/single_copy.h"

#include "linux/app/bus_names.h"
#include "linux/handles/unique_fd.h"
#include "linux/settings/user_folders.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace {

constexpr char kLockName[] = "/Orvane-Sonaro.lock";

UniqueFd g_lock;

// An exclusive lock that the kernel drops when the process ends, however it
// ends. The descriptor stays open for the process's life (and is closed on
// exec, so the crash notice does not hold it). Taken with a bus too: the
// bus may die under the first copy, and a second one must still find it.
bool ClaimLockFile()
{
    std::string folder = RuntimeFolder();
    if (folder.empty())
        folder = StateHomeFolder(); // still private to the user, unlike /tmp
    const std::string path = folder + kLockName;
    UniqueFd lock(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock)
        return true; // nowhere to keep a lock: running beats refusing to run
    if (flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    g_lock = std::move(lock);
    return true;
}

} // namespace

bool ClaimSingleCopy(QObject* service)
{
    if (!ClaimLockFile())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return true;
    if (service)
        bus.registerObject(QString::fromLatin1(bus::kObjectPath), service, QDBusConnection::ExportScriptableSlots);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        QString::fromLatin1(bus::kServiceName), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid())
        return true; // a bus that will not answer is no bus
    return reply.value() == QDBusConnectionInterface::ServiceRegistered;
}
