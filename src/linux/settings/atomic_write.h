// Replacing a settings file as a whole: a crash leaves the old file or the
// new one, never half of one, and no temporary file behind.
#pragma once

#include <sys/types.h>

#include <string>

// Writes `text` as the file at `path` (a regular file or none; never a link)
// with the given permission bits and group. 0 on success, else the errno of
// the step that failed (a read-only folder, a full disk).
int ReplaceFileAtomically(const std::string& path, const std::string& text, mode_t mode, gid_t group);
