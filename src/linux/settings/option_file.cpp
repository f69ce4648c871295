#include "linux/settings/option_file.h"

#include "linux/settings/atomic_write.h"
#include "linux/settings/file_guard.h"
#include "linux/settings/option_editing.h"
#include "linux/settings/option_snapshot.h"
#include "linux/settings/save_problem.h"
#include "linux/settings/user_folders.h"

#include <cerrno>
#include <mutex>

namespace {

constexpr char kMakerFolder[] = "Orvane";
constexpr char kFileName[] = "Sonaro.ini";
// Larger files are not ours: their options read as the readers' defaults,
// and they are never rewritten.
constexpr size_t kMaxFileBytes = 1 << 20;

// Readers on two threads share the snapshot; a write invalidates it.
std::mutex g_readMutex;
OptionSnapshot g_snapshot(kMaxFileBytes);
// Writes are the main thread's; the mutex keeps a test's or a second
// writer's read-modify-write whole.
std::mutex g_writeMutex;

void InvalidateSnapshot()
{
    std::lock_guard<std::mutex> lock(g_readMutex);
    g_snapshot.Invalidate();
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
    const std::string wanted = ini::NarrowName(name);
    const std::string path = OptionFilePath();
    std::lock_guard<std::mutex> lock(g_readMutex);
    const ini::Entries* entries = g_snapshot.Current(path);
    if (!entries)
        return false;
    for (const auto& entry : *entries) {
        if (ini::SameName(entry.first, wanted)) {
            *value = entry.second;
            return true;
        }
    }
    return false;
}

bool WriteOptionText(const wchar_t* name, const std::string& value)
{
    if (!name)
        return false;
    const std::string key = ini::NarrowName(name);
    // A name that would change the file's structure cannot be stored.
    if (!ini::IsStorableName(key))
        return false;
    std::lock_guard<std::mutex> lock(g_writeMutex);
    const std::string path = OptionFilePath();
    if (!MakeFolders(OptionFolderPath())) {
        ReportSaveProblem({SaveProblemKind::WriteFailed, path, errno});
        return false;
    }
    WriteTarget target;
    if (!FindWriteTarget(path, kMaxFileBytes, &target)) {
        ReportSaveProblem({SaveProblemKind::NotOurs, path, 0});
        return false;
    }
    const std::string text = ini::ReplaceKey(target.text, key, value);
    if (target.exists && text == target.text)
        return true; // already stored: nothing to risk
    const int error = ReplaceFileAtomically(target.path, text, target.mode, target.group);
    InvalidateSnapshot();
    if (error) {
        ReportSaveProblem({SaveProblemKind::WriteFailed, path, error});
        return false;
    }
    return true;
}

unsigned long OptionFileLoads()
{
    std::lock_guard<std::mutex> lock(g_readMutex);
    return g_snapshot.loads();
}
