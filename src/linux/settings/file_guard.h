// Which files Sonaro reads and writes for its settings. It reads only regular
// files of sensible size, never a FIFO or a device (opening one can block or
// act). It writes only regular files of this user: the path itself, or through
// symbolic links (a dotfiles folder) a regular file, or a missing one, inside
// the home folder; the link stays a link.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// As the kernel's own limit on links followed in one lookup.
inline constexpr int kMaxLinks = 40;

// The folder part of an absolute path ("/" for a file in the root).
std::string FolderOf(const std::string& path);
// The path a symbolic link names, relative targets taken from the link's
// folder; false when `link` is no link.
bool NextInLinkChain(const std::string& link, std::string* next);

// Makes the folder and the ones above it (mode 0700); true when it exists.
bool MakeFolders(const std::string& folder);

enum class FileRead { Missing, Refused, Read };

// Reads the regular file at `path` (links followed) if it holds at most
// maxBytes. Missing also for a dangling link.
FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::string* text);

// Where a rewrite of a settings file goes and what it must keep.
struct WriteTarget {
    std::string path;   // the file to replace, in its real folder
    bool exists = false;
    mode_t mode = 0600; // the permission bits to keep
    gid_t group = 0;    // the group to keep
    std::string text;   // what the file holds now
};

// Finds the file a write of `path` changes and reads it. False when Sonaro
// must leave it alone: another owner's, outside the home folder behind a
// link, not a regular file, larger than maxBytes, or unreadable.
bool FindWriteTarget(const std::string& path, size_t maxBytes, WriteTarget* target);
