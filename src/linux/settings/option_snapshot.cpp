#include "linux/settings/option_snapshot.h"

#include "linux/settings/file_guard.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Anything that can change what the file holds or which file the name means.
constexpr uint32_t kWatchMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

OptionSnapshot::OptionSnapshot(size_t maxBytes)
    : m_inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , m_maxBytes(maxBytes)
{
}

const ini::Entries* OptionSnapshot::Current(const std::string& path)
{
    if (!m_valid || path != m_path || ChangedSinceLoad())
        Load(path);
    return m_readable ? &m_entries : nullptr;
}

bool OptionSnapshot::ChangedSinceLoad()
{
    if (!m_inotify || !m_watched)
        return true; // nothing would tell us: read each time
    alignas(struct inotify_event) char buffer[4096];
    bool changed = false;
    for (;;) {
        const ssize_t got = read(m_inotify.get(), buffer, sizeof buffer);
        if (got > 0) {
            changed = true;
            continue; // drained, so the next read costs one call again
        }
        if (got < 0 && errno == EINTR)
            continue;
        return changed;
    }
}

void OptionSnapshot::Load(const std::string& path)
{
    // Watched before the read: a change after it is reported, one before it
    // is in what we read.
    Watch(path);
    std::string text;
    m_readable = ReadRegularFile(path, m_maxBytes, &text) == FileRead::Read;
    m_entries = m_readable ? ini::ParseEntries(text) : ini::Entries();
    m_path = path;
    m_valid = true;
    ++m_loads;
}

// The file's folder, and for a link each folder a link leads through.
void OptionSnapshot::Watch(const std::string& path)
{
    if (!m_inotify)
        return;
    for (int wd : m_watches)
        inotify_rm_watch(m_inotify.get(), wd);
    m_watches.clear();
    alignas(struct inotify_event) char buffer[4096];
    while (read(m_inotify.get(), buffer, sizeof buffer) > 0) {
    }
    m_watched = true;
    std::string current = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        const int wd = inotify_add_watch(m_inotify.get(), FolderOf(current).c_str(), kWatchMask);
        if (wd < 0) {
            m_watched = false; // a missing folder: read again each time until it exists
            return;
        }
        m_watches.push_back(wd);
        if (!NextInLinkChain(current, &current))
            return;
    }
}
