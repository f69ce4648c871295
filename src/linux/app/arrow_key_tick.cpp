#include "linux/app/arrow_key_tick.h"

#include "core/input/arrow_keys.h"
#include "core/input/key_state.h"
#include "core/input/virtual_keys.h"
#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "linux/input/arrow_key_questions.h"
#include "linux/settings/option_file.h"

#include <QDir>

namespace {

constexpr int kArrowKeyTickMs = 100;

} // namespace

ArrowKeyTick::ArrowKeyTick()
{
    connect(&m_tick, &QTimer::timeout, this, [] { PollArrowKeysWith(ArrowKeyQuestionsOfThisDesktop()); });
    const QString folder = QString::fromStdString(OptionFolderPath());
    QDir().mkpath(folder); // to be watched before the first option is written
    m_watcher.addPath(folder);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ArrowKeyTick::FollowOption);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ArrowKeyTick::FollowOption);
    FollowOption();
}

void ArrowKeyTick::FollowOption()
{
    // A replaced file is a new file: watch it again (an edit in place does
    // not touch the folder, hence the file's own watch).
    const QString file = QString::fromStdString(OptionFilePath());
    if (!m_watcher.files().contains(file) && QFile::exists(file))
        m_watcher.addPath(file);

    const bool on = ReadOptionBOOL(opt::kTriggerArrowKeys, 0) != 0;
    if (on == m_tick.isActive())
        return;
    if (on) {
        // Presses made while the trigger was off must not step now.
        const ArrowKeyQuestions& questions = ArrowKeyQuestionsOfThisDesktop();
        questions.downOrPressed(vk::kUp);
        questions.downOrPressed(vk::kDown);
        m_tick.start(kArrowKeyTickMs);
    } else {
        m_tick.stop();
    }
}
