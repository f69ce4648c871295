#include "linux/settings/atomic_write.h"

#include "linux/handles/unique_fd.h"
#include "linux/settings/file_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The one name a new text has before it is renamed over the file: hidden,
// and not ending in .ini or .desktop, so nobody reads it as the real thing;
// a leftover of a crash is removed by the next write.
std::string StagingName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".sonaro-new";
}

int WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? errno : ENOSPC;
        done += static_cast<size_t>(put);
    }
    return 0;
}

// The text, mode and group in an open file, on the disk.
int Fill(int fd, const std::string& text, mode_t mode, gid_t group)
{
    if (const int error = WriteAll(fd, text))
        return error;
    if (fchmod(fd, mode) != 0)
        return errno;
    if (group != getegid())
        (void)fchown(fd, static_cast<uid_t>(-1), group); // a group we are not in stays ours
    return fsync(fd) == 0 ? 0 : errno;
}

// An unnamed file in the folder: a crash while it is written leaves nothing.
// It gets the staging name only when it is whole.
int StageUnnamed(const std::string& folder, const std::string& staging, const std::string& text, mode_t mode,
                 gid_t group)
{
    UniqueFd fd(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!fd)
        return errno;
    if (const int error = Fill(fd.get(), text, mode, group))
        return error;
    const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, staging.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        linkat(fd.get(), "", AT_FDCWD, staging.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    return errno;
}

// For file systems without unnamed files.
int StageNamed(const std::string& staging, const std::string& text, mode_t mode, gid_t group)
{
    UniqueFd fd(open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd)
        return errno;
    const int error = Fill(fd.get(), text, mode, group);
    if (error)
        unlink(staging.c_str());
    return error;
}

} // namespace

int ReplaceFileAtomically(const std::string& path, const std::string& text, mode_t mode, gid_t group)
{
    const std::string folder = FolderOf(path);
    const std::string staging = StagingName(path);
    unlink(staging.c_str()); // a crash's leftover
    int error = StageUnnamed(folder, staging, text, mode, group);
    if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT)
        error = StageNamed(staging, text, mode, group);
    if (error)
        return error;
    if (rename(staging.c_str(), path.c_str()) != 0) {
        error = errno;
        unlink(staging.c_str());
        return error;
    }
    // The rename itself reaches the disk with the folder.
    UniqueFd folderFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd)
        fsync(folderFd.get());
    return 0;
}
