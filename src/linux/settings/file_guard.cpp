/*
 * Guards the reads and writes of the settings files. A read stats the path, opens it and checks
 * with fstat that the opened file is the same regular file (same device and inode); if the file
 * was replaced in between, it tries again, up to eight times. A write first walks the chain of
 * symbolic links with lstat to the file that a rewrite must replace, and refuses a file of another
 * owner, a file that is not regular, a file that is too large and, behind a link, anything outside
 * the home folder. The caller gets the real path, mode, group and current text, so the rewrite can
 * keep them.
 */
#include "linux/settings/file_guard.h"

#include "linux/handles/unique_fd.h"
#include "linux/settings/user_folders.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Each one lost only to a rename between two calls.
constexpr int kReadAttempts = 8;

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // For "/a/b.ini" this gives "b.ini"; a path that ends in '/' gives an empty name, which
    // InRealFolder refuses.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RealPath(const std::string& path)
{
    // With a null buffer, realpath allocates the result, which is freed below; an empty return
    // means the path could not be resolved.
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return std::string();
    std::string resolved(real);
    free(real);
    return resolved;
}

// The file's own folder resolved, so that the home check and the rename see
// where the file really is.
std::string InRealFolder(const std::string& path)
{
    const std::string folder = RealPath(FolderOf(path));
    if (folder.empty() || NameOf(path).empty())
        return std::string();
    // The root resolves to "/", which is dropped here so the result is not "//name": folder "/"
    // and name "x" give "/x".
    return (folder == "/" ? std::string() : folder) + "/" + NameOf(path);
}

bool InsideHome(const std::string& realPath)
{
    const std::string home = RealPath(HomeFolder());
    if (home.empty())
        return false;
    // A home of "/" holds every absolute path.
    if (home == "/")
        return true;
    // A slash must follow the home prefix, so with home "/home/ann" the path "/home/anne/x" fails,
    // and "/home/ann" itself fails too because no name follows it.
    return realPath.size() > home.size() + 1 && realPath.compare(0, home.size(), home) == 0 &&
           realPath[home.size()] == '/';
}

bool ReadAll(int fd, size_t maxBytes, std::string* text)
{
    text->clear();
    char buffer[16384];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        text->append(buffer, static_cast<size_t>(got));
        // A writer can outgrow the size that was checked before the open; reading past maxBytes
        // counts as refused.
        if (text->size() > maxBytes)
            return false; // grew while we read
    }
}

// Opens what lstat or stat showed as a regular file, without following a
// link swapped in meanwhile when `noFollow`, and checks it is still that file.
UniqueFd OpenChecked(const std::string& path, const struct stat& seen, bool noFollow)
{
    // O_NONBLOCK keeps open from waiting on a FIFO that was swapped in; O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (noFollow ? O_NOFOLLOW : 0);
    UniqueFd fd(open(path.c_str(), flags));
    struct stat now;
    // The device and inode must match the earlier stat; otherwise the file changed between the
    // look and the open, and the empty fd is returned.
    if (!fd || fstat(fd.get(), &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != seen.st_dev ||
        now.st_ino != seen.st_ino)
        fd.reset();
    return fd;
}

} // namespace

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // A bare name lives in the current folder.
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool NextInLinkChain(const std::string& link, std::string* next)
{
    char target[PATH_MAX];
    // One byte is held back for the terminator, since readlink writes none; a length of zero or
    // less means the path is no link or cannot be read.
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return false;
    target[length] = '\0';
    *next = target[0] == '/' ? std::string(target) : FolderOf(link) + "/" + target;
    return true;
}

bool MakeFolders(const std::string& folder)
{
    // The search starts at the second character, so a leading '/' makes no empty first part:
    // "/a/b" makes "/a", then "/a/b". EEXIST counts as success.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::string* text)
{
    // A file replaced between the look and the open is looked at again.
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        struct stat info;
        // stat follows links, so a dangling link reports ENOENT and reads as Missing.
        if (stat(path.c_str(), &info) != 0)
            return errno == ENOENT ? FileRead::Missing : FileRead::Refused;
        // A FIFO, a device or a file that is already too large is refused before any open.
        if (!S_ISREG(info.st_mode) || static_cast<unsigned long long>(info.st_size) > maxBytes)
            return FileRead::Refused;
        // An empty fd means the file was replaced after stat, and the loop looks again.
        const UniqueFd fd = OpenChecked(path, info, false);
        if (fd)
            return ReadAll(fd.get(), maxBytes, text) ? FileRead::Read : FileRead::Refused;
    }
    // After eight replacements in a row the file counts as refused.
    return FileRead::Refused;
}

bool FindWriteTarget(const std::string& path, size_t maxBytes, WriteTarget* target)
{
    std::string current = path;
    // This allows kMaxLinks + 1 lstat steps: the path itself plus up to kMaxLinks links followed.
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT)
                return false;
            // Missing: the path itself is created where it belongs; a
            // dangling link's target only inside the home folder.
            target->path = InRealFolder(current);
            // When links > 0, the missing file is a link's target and must lie inside the home; a
            // path named directly may be anywhere.
            if (target->path.empty() || (links > 0 && !InsideHome(target->path)))
                return false;
            target->exists = false;
            // A new file gets mode 0600 and the effective group.
            target->mode = 0600;
            target->group = getegid();
            target->text.clear();
            return true;
        }
        if (S_ISLNK(info.st_mode)) {
            // current becomes the link's target; the link itself is never replaced.
            if (!NextInLinkChain(current, &current))
                return false;
            continue;
        }
        if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
            static_cast<unsigned long long>(info.st_size) > maxBytes)
            return false;
        target->path = InRealFolder(current);
        if (target->path.empty() || (links > 0 && !InsideHome(target->path)))
            return false;
        // With noFollow set, a final name that turned into a link after the lstat makes open fail
        // instead of being followed.
        const UniqueFd fd = OpenChecked(target->path, info, true);
        if (!fd || !ReadAll(fd.get(), maxBytes, &target->text))
            return false;
        target->exists = true;
        // The permission bits, including setuid, setgid and sticky, are kept for the replacement.
        target->mode = info.st_mode & 07777;
        target->group = info.st_gid;
        return true;
    }
    return false; // a loop of links
}
