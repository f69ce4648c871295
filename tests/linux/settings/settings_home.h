// A private home folder for the settings files, with the problems the user
// would be told about collected, and the look of a file to compare before and
// after Sonaro had its go at it.
#pragma once

#include "linux/settings/save_problem.h"

#include "bench.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace settings_test {

// Another user, for files that are not this user's.
inline constexpr uid_t kOtherUser = 65534;
inline constexpr gid_t kOtherGroup = 65534;

class SettingsHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = bench::MakeTempFolder();
        m_outside = bench::MakeTempFolder();
        ASSERT_FALSE(m_home.empty());
        ASSERT_FALSE(m_outside.empty());
        m_savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home + "/.config").c_str(), 1);
        ResetSaveProblems();
        SetSaveProblemHandler([this](const SaveProblem& problem) { m_told.push_back(problem); });
    }
    void TearDown() override
    {
        SetSaveProblemHandler(nullptr);
        setenv("HOME", m_savedHome.c_str(), 1);
        bench::RemoveTree(m_home);
        bench::RemoveTree(m_outside);
    }

    std::string m_home;
    std::string m_outside; // a folder outside the home folder
    std::string m_savedHome;
    std::vector<SaveProblem> m_told;
};

// What a file system entry is: type, mode, owner, inode, link target and
// (for a regular file) content.
struct Look {
    bool exists = false;
    mode_t mode = 0;
    uid_t owner = 0;
    ino_t inode = 0;
    std::string link;
    std::string content;

    bool operator==(const Look& other) const
    {
        return exists == other.exists && mode == other.mode && owner == other.owner && inode == other.inode &&
               link == other.link && content == other.content;
    }
};

inline Look LookAt(const std::string& path)
{
    Look look;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return look;
    look.exists = true;
    look.mode = info.st_mode;
    look.owner = info.st_uid;
    look.inode = info.st_ino;
    if (S_ISLNK(info.st_mode)) {
        char target[4096];
        const ssize_t length = readlink(path.c_str(), target, sizeof target);
        look.link.assign(target, length > 0 ? static_cast<size_t>(length) : 0);
    } else if (S_ISREG(info.st_mode)) {
        look.content = bench::ReadFile(path);
    }
    return look;
}

inline std::ostream& operator<<(std::ostream& out, const Look& look)
{
    return out << (look.exists ? "" : "missing ") << "mode " << std::oct << look.mode << std::dec << " owner "
               << look.owner << " inode " << look.inode << " link '" << look.link << "' content '" << look.content
               << "'";
}

inline std::set<std::string> FolderNames(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        closedir(dir);
    }
    return names;
}

// Runs `work` in a child process; its exit code, 128 + the signal that ended
// it, or -1 when it did not end within the deadline (it is killed then: a
// read that blocks on a FIFO must not hang the tests).
inline int RunInChild(const std::function<int()>& work, int timeoutMs = bench::kDeadlineMs)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work());
    if (pid < 0)
        return -2;
    int status = 0;
    const bool ended = bench::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace settings_test
