#include "linux/settings/option_file.h"

#include "linux/handles/unique_fd.h"
#include "linux/settings/user_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr char kMakerFolder[] = "Orvane";
constexpr char kFileName[] = "Sonaro.ini";
constexpr char kSection[] = "General";
// Larger files are not ours: their options read as the readers' defaults.
constexpr off_t kMaxFileBytes = 1 << 20;

using Entries = std::vector<std::pair<std::string, std::string>>;

// The last file read, known by its identity, so a read costs one stat while
// nothing changes. Replacing the file gives it a new inode; an edit in place
// a new size or modification time.
struct Snapshot {
    bool valid = false;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    Entries entries;
};

std::mutex g_readMutex;
Snapshot g_snapshot;
// Writes are the main thread's; the mutex keeps a test's or a second
// writer's read-modify-write whole.
std::mutex g_writeMutex;

char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return text.substr(begin, end - begin);
}

// Option names are ASCII; anything else is carried as UTF-8 so it can never
// match an ASCII name by accident.
std::string NarrowName(const wchar_t* name)
{
    std::string out;
    for (; *name; ++name) {
        const uint32_t c = static_cast<uint32_t>(*name);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool IsComment(const std::string& trimmed)
{
    return trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#';
}

// "[Name]" gives true and the name.
bool ParseSection(const std::string& trimmed, std::string* name)
{
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']')
        return false;
    *name = Trim(trimmed.substr(1, trimmed.size() - 2));
    return true;
}

bool ParseKey(const std::string& trimmed, std::string* key, std::string* value)
{
    const size_t equals = trimmed.find('=');
    if (equals == std::string::npos)
        return false;
    *key = Trim(trimmed.substr(0, equals));
    *value = Trim(trimmed.substr(equals + 1));
    return !key->empty();
}

// The keys of every [General] section in file order.
Entries ParseEntries(const std::string& text)
{
    Entries entries;
    bool inSection = false;
    for (const std::string& line : SplitLines(text)) {
        const std::string trimmed = Trim(line);
        std::string section, key, value;
        if (IsComment(trimmed))
            continue;
        if (ParseSection(trimmed, &section))
            inSection = SameName(section, kSection);
        else if (inSection && ParseKey(trimmed, &key, &value))
            entries.emplace_back(key, value);
    }
    return entries;
}

void ReadWhole(int fd, off_t size, std::string* text)
{
    text->assign(static_cast<size_t>(size), '\0');
    size_t done = 0;
    while (done < text->size()) {
        const ssize_t got = read(fd, &(*text)[done], text->size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // shrunk while we read: keep what is there
        done += static_cast<size_t>(got);
    }
    text->resize(done);
}

enum class FileState { Missing, Unreadable, Open };

// Opens the file for reading if it is one we may read: a regular file of
// sensible size. Missing only when there is no file at all.
FileState OpenFile(const std::string& path, UniqueFd* fd, struct stat* info)
{
    fd->reset(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)); // a FIFO must not block
    if (!*fd)
        return errno == ENOENT ? FileState::Missing : FileState::Unreadable;
    if (fstat(fd->get(), info) != 0 || !S_ISREG(info->st_mode) || info->st_size > kMaxFileBytes)
        return FileState::Unreadable;
    return FileState::Open;
}

bool SameFile(const Snapshot& snapshot, const std::string& path, const struct stat& info)
{
    return snapshot.valid && snapshot.path == path && snapshot.device == info.st_dev &&
           snapshot.inode == info.st_ino && snapshot.size == info.st_size &&
           snapshot.modified.tv_sec == info.st_mtim.tv_sec && snapshot.modified.tv_nsec == info.st_mtim.tv_nsec;
}

bool MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The new text: the first key of that name in a [General] section takes the
// value, later ones of the same name go; without one the key is added at the
// end of the first [General] section, or in a new section at the end.
std::string ReplaceKey(const std::string& text, const std::string& name, const std::string& value)
{
    const std::string newLine = name + "=" + value;
    std::vector<std::string> out;
    bool inSection = false;
    bool written = false;
    int sectionsSeen = 0;
    size_t insertAt = std::string::npos; // behind the first [General]'s last key or header
    for (const std::string& line : SplitLines(text)) {
        const std::string trimmed = Trim(line);
        std::string section, key, current;
        if (!IsComment(trimmed) && ParseSection(trimmed, &section)) {
            inSection = SameName(section, kSection);
            if (inSection)
                ++sectionsSeen;
            out.push_back(line);
            if (inSection && sectionsSeen == 1)
                insertAt = out.size();
            continue;
        }
        if (inSection && !IsComment(trimmed) && ParseKey(trimmed, &key, &current)) {
            if (SameName(key, name)) {
                if (!written)
                    out.push_back(newLine);
                written = true;
            } else {
                out.push_back(line);
            }
            if (sectionsSeen == 1)
                insertAt = out.size();
            continue;
        }
        out.push_back(line);
    }
    if (!written && insertAt != std::string::npos) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
    } else if (!written) {
        if (!out.empty() && !Trim(out.back()).empty())
            out.emplace_back();
        out.push_back(std::string("[") + kSection + "]");
        out.push_back(newLine);
    }
    std::string result;
    for (const std::string& line : out)
        result += line + "\n";
    return result;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// Writes `text` beside `path` and renames it over `path`.
bool ReplaceFile(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".XXXXXX";
    UniqueFd fd(mkostemp(&temporary[0], O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    const bool written = WriteAll(fd.get(), text) && fsync(fd.get()) == 0;
    fd.reset(); // after fsync, closing cannot lose the text any more
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    UniqueFd folder(open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        fsync(folder.get());
    return true;
}

// A symbolic link (say into a dotfiles repository) stays a link: the file it
// names is replaced instead.
std::string ResolveLink(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string resolved(real);
    free(real);
    return resolved;
}

} // namespace

std::string OptionFolderPath()
{
    return ConfigHomeFolder() + "/" + kMakerFolder;
}

std::string OptionFilePath()
{
    return OptionFolderPath() + "/" + kFileName;
}

bool ReadOptionText(const wchar_t* name, std::string* value)
{
    if (!name)
        return false;
    const std::string wanted = NarrowName(name);
    const std::string path = OptionFilePath();
    std::lock_guard<std::mutex> lock(g_readMutex);
    UniqueFd fd;
    struct stat info;
    if (OpenFile(path, &fd, &info) != FileState::Open) {
        g_snapshot.valid = false;
        return false;
    }
    if (!SameFile(g_snapshot, path, info)) {
        std::string text;
        ReadWhole(fd.get(), info.st_size, &text);
        g_snapshot.valid = true;
        g_snapshot.path = path;
        g_snapshot.device = info.st_dev;
        g_snapshot.inode = info.st_ino;
        g_snapshot.size = info.st_size;
        g_snapshot.modified = info.st_mtim;
        g_snapshot.entries = ParseEntries(text);
    }
    for (const auto& entry : g_snapshot.entries) {
        if (SameName(entry.first, wanted)) {
            *value = entry.second;
            return true;
        }
    }
    return false;
}

bool WriteOptionText(const wchar_t* name, const std::string& value)
{
    if (!name || !name[0])
        return false;
    const std::string key = NarrowName(name);
    // A name that would change the file's structure cannot be stored.
    if (key.find_first_of("=[]\n\r;#") != std::string::npos || Trim(key) != key)
        return false;
    std::lock_guard<std::mutex> lock(g_writeMutex);
    const std::string path = ResolveLink(OptionFilePath());
    if (!MakeFolders(FolderOf(path)))
        return false;
    std::string text;
    UniqueFd fd;
    struct stat info;
    switch (OpenFile(path, &fd, &info)) {
    case FileState::Unreadable:
        return false; // not replaced: whatever else it holds would be lost
    case FileState::Open:
        ReadWhole(fd.get(), info.st_size, &text);
        break;
    case FileState::Missing:
        break;
    }
    return ReplaceFile(path, ReplaceKey(text, key, value));
}

bool ParseFlagValue(const std::string& text, int* value)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    uint32_t magnitude = 0;
    if (!ParseNumberValue(digits, &magnitude))
        return false;
    if (negative) {
        if (magnitude > 2147483648u)
            return false;
        *value = static_cast<int>(-static_cast<int64_t>(magnitude));
    } else {
        *value = static_cast<int>(magnitude); // 4294967295 is the DWORD the Windows store held for -1
    }
    return true;
}

bool ParseNumberValue(const std::string& text, uint32_t* value)
{
    size_t first = 0;
    while (first + 1 < text.size() && text[first] == '0')
        ++first; // leading zeros do not count against the length
    if (text.empty() || text.size() - first > 10)
        return false;
    uint64_t number = 0;
    for (char c : text.substr(first)) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    if (number > 0xFFFFFFFFull)
        return false;
    *value = static_cast<uint32_t>(number);
    return true;
}
