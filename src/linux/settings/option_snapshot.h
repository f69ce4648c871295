// The option file's keys as last read. Readers ask for every notch; the file
// is read again only after inotify reports a change in a folder that holds
// it (or the file a link names), or after Sonaro's own write.
#pragma once

#include "linux/handles/unique_fd.h"
#include "linux/settings/option_grammar.h"

#include <cstddef>
#include <string>
#include <vector>

class OptionSnapshot {
public:
    // Files larger than maxBytes read as unreadable.
    explicit OptionSnapshot(size_t maxBytes);

    // The keys of the file at `path`; nullptr when it cannot be read.
    // Not thread-safe: the caller serialises.
    const ini::Entries* Current(const std::string& path);
    // The next Current reads the file again.
    void Invalidate() { m_valid = false; }
    // How often the file was read, for tests of the cost of a read.
    unsigned long loads() const { return m_loads; }

private:
    bool ChangedSinceLoad();
    void Load(const std::string& path);
    void Watch(const std::string& path);

    UniqueFd m_inotify;
    size_t m_maxBytes;
    std::vector<int> m_watches;
    bool m_watched = false; // every folder on the way to the file is watched
    bool m_valid = false;
    bool m_readable = false;
    std::string m_path;
    ini::Entries m_entries;
    unsigned long m_loads = 0;
};
