#include "linux/app/arrow_key_tick.h"

#include "core/input/arrow_keys.h"
#include "core/input/key_state.h"
#include "core/input/virtual_keys.h"
#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "linux/settings/option_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

constexpr int kArrowKeyTickMs = 100;

QTimer* g_tick = nullptr;
QFileSystemWatcher* g_watcher = nullptr;

void FollowOption()
{
    // A replaced file is a new file: watch it again (an edit in place does
    // not touch the folder, hence the file's own watch).
    const QString file = QString::fromStdString(OptionFilePath());
    if (!g_watcher->files().contains(file) && QFile::exists(file))
        g_watcher->addPath(file);

    const bool on = ReadOptionBOOL(opt::kTriggerArrowKeys, 0) != 0;
    if (on == g_tick->isActive())
        return;
    if (on) {
        // Presses made while the trigger was off must not step now.
        IsKeyDownOrPressed(vk::kUp);
        IsKeyDownOrPressed(vk::kDown);
        g_tick->start(kArrowKeyTickMs);
    } else {
        g_tick->stop();
    }
}

} // namespace

void StartArrowKeyTick()
{
    QObject* owner = QCoreApplication::instance();
    g_tick = new QTimer(owner);
    QObject::connect(g_tick, &QTimer::timeout, [] { PollArrowKeys(); });

    const QString folder = QString::fromStdString(OptionFolderPath());
    QDir().mkpath(folder); // to be watched before the first option is written
    g_watcher = new QFileSystemWatcher(QStringList{folder}, owner);
    QObject::connect(g_watcher, &QFileSystemWatcher::directoryChanged, [] { FollowOption(); });
    QObject::connect(g_watcher, &QFileSystemWatcher::fileChanged, [] { FollowOption(); });
    FollowOption();
}
