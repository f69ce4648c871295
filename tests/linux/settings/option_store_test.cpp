// The INI option store: names in any letter case, values in and out of
// range, files that cannot be read, atomic replacement, and readers on two
// threads beside a writer.
#include "core/settings/options.h"
#include "linux/settings/option_file.h"
#include "linux/settings/save_problem.h"

#include "bench.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <grp.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <cstdlib>
#include <dirent.h>
#include <thread>

namespace {

// Gives each test a fresh temporary folder that serves as both HOME and XDG_CONFIG_HOME, so the
// option file is expected at <temp>/Orvane/Sonaro.ini; problems the store would tell the user are
// collected in m_told.
class OptionStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = bench::MakeTempFolder();
        ASSERT_FALSE(m_home.empty());
        // With XDG_CONFIG_HOME set to the folder itself, the Orvane folder sits directly in it and
        // not under .config.
        setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
        // Links are followed only into the home folder.
        m_savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", m_home.c_str(), 1);
        m_folder = m_home + "/Orvane";
        m_file = m_folder + "/Sonaro.ini";
        // Problems are told only once, so the once-only state is cleared before every test;
        // otherwise a notice from an earlier test could leave this one's m_told empty.
        ResetSaveProblems();
        SetSaveProblemHandler([this](const SaveProblem& problem) { m_told.push_back(problem); });
    }
    void TearDown() override
    {
        // The handler captures this, so it is removed before the fixture goes and no later save
        // calls into a destroyed object.
        SetSaveProblemHandler(nullptr);
        setenv("HOME", m_savedHome.c_str(), 1);
        bench::RemoveTree(m_home);
    }

    // bench::WriteFile truncates and rewrites an existing file in place, keeping its inode, which
    // AnEditInPlaceCountsAtTheNextRead relies on; the mkdir result is ignored because the folder
    // may already exist.
    void PutFile(const std::string& text)
    {
        mkdir(m_folder.c_str(), 0700);
        ASSERT_TRUE(bench::WriteFile(m_file, text));
    }

    // Lists the option folder's entries other than those whose names begin with a dot, or nothing
    // when the folder cannot be opened; tests compare it with just Sonaro.ini to see that a write
    // left nothing beside the file.
    std::vector<std::string> FolderEntries()
    {
        std::vector<std::string> names;
        DIR* dir = opendir(m_folder.c_str());
        if (!dir)
            return names;
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.emplace_back(entry->d_name);
        closedir(dir);
        return names;
    }

    std::string m_home;
    std::string m_savedHome;
    std::string m_folder;
    std::string m_file;
    std::vector<SaveProblem> m_told;
};

// lstat, so a link reports its own type (S_ISLNK) and not its target's; 0 when the path does not
// exist.
mode_t ModeOf(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// Runs `work` in a child; 128 + signal, or its exit code.
int InChild(const std::function<int()>& work)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work());
    int status = 0;
    waitpid(pid, &status, 0);
    // Adding 128 to the signal number keeps a death by signal apart from the small exit codes the
    // work returns.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

TEST_F(OptionStoreTest, PathFollowsXdgConfigHomeOrHome)
{
    EXPECT_EQ(OptionFilePath(), m_file);
    // A relative XDG_CONFIG_HOME is ignored and the path falls back to HOME/.config.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(OptionFilePath(), m_home + "/.config/Orvane/Sonaro.ini");
    setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
}

TEST_F(OptionStoreTest, ReadsValuesOrTheReadersDefault)
{
    // Mixes a comment, a foreign [Other] section holding the same key, a lower-case [general]
    // header with CRLF endings, spaces around '=', and values that are out of range or not plain
    // decimal.
    PutFile("; Sonaro's options\n"
            "[Other]\nChangeStep=99\n"
            "[general]\r\n"
            "changestep = 7\r\n"
            "TRIGGERMOUSEWHEEL=0\n"
            "HotkeyShift=2\n"
            "HotkeyAlt=-1\n"
            "HotkeyControl=4294967295\n"
            "ShowTrailerMS=4294967295\n"
            "KeepTrailerWindow=yes\n"
            "TriggerArrowKeys=1x\n"
            "ShowTrailerWnd=\n"
            "TriggerPageUpDownKeys=0x1\n"
            "IsTrue=+1\n"
            "Language=4294967296\n"
            "Negative=-5\n"
            "Padded=0000000000012\n"
            "ChangeStep=3\n");
    // [Other]'s 99 is not read, section and key match in any case, and the later ChangeStep=3 in
    // the same section loses to the first, giving 7.
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 5), 7u) << "the first key in [General] counts";
    EXPECT_EQ(ReadOptionBOOL(L"TriggerMousewheel", 1), 0);
    EXPECT_EQ(ReadOptionBOOL(L"HotkeyShift", 0), 2) << "any nonzero flag is on";
    EXPECT_EQ(ReadOptionBOOL(L"HotkeyAlt", 0), -1);
    // 4294967295 read as a BOOL comes back as -1: the 32-bit unsigned value taken as signed.
    EXPECT_EQ(ReadOptionBOOL(L"HotkeyControl", 0), -1) << "the DWORD the Windows store held for -1";
    EXPECT_EQ(ReadOptionDWORD(L"ShowTrailerMS", 1000), 4294967295u);
    // "yes", "1x", an empty value, "0x1" and "+1" are all refused, so each read gives the caller's
    // default 7.
    EXPECT_EQ(ReadOptionBOOL(L"KeepTrailerWindow", 7), 7);
    EXPECT_EQ(ReadOptionBOOL(L"TriggerArrowKeys", 7), 7);
    EXPECT_EQ(ReadOptionBOOL(L"ShowTrailerWnd", 7), 7);
    EXPECT_EQ(ReadOptionBOOL(L"TriggerPageUpDownKeys", 7), 7);
    EXPECT_EQ(ReadOptionBOOL(L"IsTrue", 7), 7);
    // 4294967296 is one past the largest 32-bit value, so the DWORD read gives its default and not
    // a wrapped 0.
    EXPECT_EQ(ReadOptionDWORD(L"Language", 1033), 1033u);
    // A minus sign is refused for a DWORD but accepted for a BOOL, as the next line shows with -5.
    EXPECT_EQ(ReadOptionDWORD(L"Negative", 5), 5u);
    EXPECT_EQ(ReadOptionBOOL(L"Negative", 0), -5);
    // Thirteen digits are accepted when the leading ones are zeros: 0000000000012 reads as 12, so
    // the value's range decides and not the digit count.
    EXPECT_EQ(ReadOptionDWORD(L"Padded", 5), 12u);
    EXPECT_EQ(ReadOptionDWORD(L"Absent", 5), 5u);
    EXPECT_EQ(ReadOptionDWORD(nullptr, 5), 5u);
}

TEST_F(OptionStoreTest, FileThatCannotBeReadGivesDefaults)
{
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 5), 5u) << "no file";

    mkdir(m_folder.c_str(), 0700);
    // A folder where the file belongs: reads give defaults and the write fails, returning 0,
    // without touching it.
    ASSERT_EQ(mkdir(m_file.c_str(), 0700), 0); // a folder where the file belongs
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 5), 5u);
    EXPECT_EQ(WriteOptionBOOL(L"IsTrue", 1), 0);
    rmdir(m_file.c_str());

    ASSERT_EQ(mkfifo(m_file.c_str(), 0600), 0); // would block an ordinary open
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 5), 5u);
    EXPECT_EQ(WriteOptionBOOL(L"IsTrue", 1), 0) << "what cannot be read is not replaced";
    unlink(m_file.c_str());

    // 2 << 20 is 2,097,152 semicolons after a valid key; the whole file is refused rather than its
    // first lines being read.
    PutFile("[General]\nChangeStep=7\n" + std::string(2 << 20, ';'));
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 5), 5u) << "an oversized file is not ours";

    // sizeof minus one drops only the literal's closing NUL; the (pointer, length) constructor
    // then keeps the NUL inside Change\0Step, where a C-string constructor would stop.
    const char binary[] = "[General]\nChange\0Step=7\nBinary=\xff\xfe\n";
    PutFile(std::string(binary, sizeof(binary) - 1));
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 5), 5u);
}

TEST_F(OptionStoreTest, WritesReplaceTheFileAndKeepTheRest)
{
    EXPECT_EQ(WriteOptionBOOL(L"TriggerMouseWheel", 0), 1) << "folders and file are made";
    EXPECT_EQ(bench::ReadFile(m_file), "[General]\nTriggerMouseWheel=0\n");

    // The lower-case triggermousewheel is rewritten in place with the writer's spelling and the
    // later duplicate is dropped; a new key goes after the section's last key, before its blank
    // line, as the expected text below shows.
    PutFile("# kept\n[General]\ntriggermousewheel=1\nChangeStep=9\nTriggerMouseWheel=1\n\n[Other]\nKey=1\n");
    struct stat before;
    ASSERT_EQ(stat(m_file.c_str(), &before), 0);
    EXPECT_EQ(WriteOptionBOOL(L"TriggerMouseWheel", 0), 1);
    struct stat after;
    ASSERT_EQ(stat(m_file.c_str(), &after), 0);
    // A different inode shows the new text was written elsewhere and renamed over the old file.
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a rename, not rewritten in place";
    EXPECT_EQ(WriteOptionDWORD(L"ShowTrailerMS", 4294967295u), 1);
    EXPECT_EQ(bench::ReadFile(m_file),
              "# kept\n[General]\nTriggerMouseWheel=0\nChangeStep=9\nShowTrailerMS=4294967295\n\n[Other]\nKey=1\n");
    EXPECT_EQ(ReadOptionBOOL(L"TriggerMousewheel", 1), 0);
    EXPECT_EQ(ReadOptionDWORD(L"ShowTrailerMS", 1000), 4294967295u);

    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Sonaro.ini"}) << "no temporary file left";

    // Without a trailing newline or a [General] section, the write ends the last line, adds a
    // blank line, then the new section.
    PutFile("[Other]\nKey=1");
    EXPECT_EQ(WriteOptionBOOL(L"IsTrue", 1), 1);
    EXPECT_EQ(bench::ReadFile(m_file), "[Other]\nKey=1\n\n[General]\nIsTrue=1\n");
    EXPECT_EQ(WriteOptionBOOL(L"Bad=Name", 1), 0);
}

TEST_F(OptionStoreTest, AnEditInPlaceCountsAtTheNextRead)
{
    PutFile("[General]\nChangeStep=5\n");
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 1), 5u);
    // Same size and same inode, yet the next read sees 7, so the cached snapshot is not kept on
    // those two alone.
    PutFile("[General]\nChangeStep=7\n"); // same size, same inode
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 1), 7u);
}

TEST_F(OptionStoreTest, ALinkedFileStaysALink)
{
    const std::string target = m_home + "/dotfiles.ini";
    ASSERT_TRUE(bench::WriteFile(target, "[General]\nChangeStep=5\n"));
    mkdir(m_folder.c_str(), 0700);
    ASSERT_EQ(symlink(target.c_str(), m_file.c_str()), 0);
    EXPECT_EQ(WriteOptionDWORD(L"ChangeStep", 8), 1);
    struct stat info;
    ASSERT_EQ(lstat(m_file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(bench::ReadFile(target), "[General]\nChangeStep=8\n");
}

TEST_F(OptionStoreTest, ARewriteKeepsModeLinkAndLineEndings)
{
    PutFile("[General]\r\nChangeStep=5\r\n");
    ASSERT_EQ(chmod(m_file.c_str(), 0644), 0);
    EXPECT_EQ(WriteOptionBOOL(L"HotkeyShift", 1), 1);
    EXPECT_EQ(bench::ReadFile(m_file), "[General]\r\nChangeStep=5\r\nHotkeyShift=1\r\n") << "CRLF stays CRLF";
    EXPECT_EQ(ModeOf(m_file) & 07777, 0644u);

    PutFile("; mine\r\n[Other]\r\nKey=1");
    EXPECT_EQ(WriteOptionBOOL(L"HotkeyShift", 1), 1);
    EXPECT_EQ(bench::ReadFile(m_file), "; mine\r\n[Other]\r\nKey=1\r\n\r\n[General]\r\nHotkeyShift=1\r\n");

    // A link into a dotfiles folder whose file does not exist yet.
    unlink(m_file.c_str());
    const std::string dotfiles = m_home + "/dotfiles";
    ASSERT_EQ(mkdir(dotfiles.c_str(), 0700), 0);
    // A relative target is taken from the link's own folder, Orvane/../dotfiles/sonaro.ini, which
    // does not exist yet, so the write creates it; with no old file to copy line endings from it
    // gets LF.
    ASSERT_EQ(symlink("../dotfiles/sonaro.ini", m_file.c_str()), 0);
    EXPECT_EQ(WriteOptionBOOL(L"HotkeyShift", 1), 1);
    EXPECT_TRUE(S_ISLNK(ModeOf(m_file))) << "the link stays a link";
    EXPECT_EQ(bench::ReadFile(dotfiles + "/sonaro.ini"), "[General]\nHotkeyShift=1\n");
    // 0640 is set between writes to show that the target's own mode, not a default, survives the
    // next replacement.
    ASSERT_EQ(chmod((dotfiles + "/sonaro.ini").c_str(), 0640), 0);
    EXPECT_EQ(WriteOptionBOOL(L"HotkeyShift", 0), 1);
    EXPECT_EQ(ReadOptionBOOL(L"HotkeyShift", 7), 0);
    EXPECT_EQ(ModeOf(dotfiles + "/sonaro.ini") & 07777, 0640u) << "the target's mode is kept";
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Sonaro.ini"});
    EXPECT_TRUE(m_told.empty());
}

TEST_F(OptionStoreTest, ACrashWhileWritingLeavesTheOldFileAndNothingElse)
{
    // The old text is over 8 KiB, larger than the 4096-byte file size limit set below, so the
    // child cannot finish writing its copy.
    const std::string old = "[General]\nChangeStep=5\n" + std::string(8192, ';') + "\n";
    PutFile(old);
    // The file size limit ends the writer with SIGXFSZ in the middle of its
    // write, as a crash or a kill would.
    const int ended = InChild([] {
        const struct rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const struct rlimit small {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &small);
        // Reached only if the write finished without the signal, which the ASSERT below then
        // reports.
        WriteOptionBOOL(L"HotkeyShift", 1);
        return 0;
    });
    ASSERT_EQ(ended, 128 + SIGXFSZ) << "the writer did not die while writing";
    // The old file is byte for byte intact, since the partial copy never replaced it.
    EXPECT_EQ(bench::ReadFile(m_file), old);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Sonaro.ini"}) << "no temporary file left";
    EXPECT_EQ(WriteOptionBOOL(L"HotkeyShift", 1), 1);
    EXPECT_EQ(ReadOptionBOOL(L"HotkeyShift", 0), 1);
}

TEST_F(OptionStoreTest, WriteFailuresAreToldOnce)
{
    const std::string old = "[General]\nChangeStep=5\n" + std::string(8192, ';') + "\n";
    {
        SCOPED_TRACE("a full disk");
        PutFile(old);
        // The file size limit fails the write as a full disk does.
        struct sigaction ignore {}, saved {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &saved);
        struct rlimit limit {}, small {4096, 4096};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered; keeping the hard limit lets the test raise it back
        // afterwards without privilege.
        small.rlim_max = limit.rlim_max;
        setrlimit(RLIMIT_FSIZE, &small);
        const int first = WriteOptionBOOL(L"HotkeyShift", 1);
        const int second = WriteOptionDWORD(L"ChangeStep", 7);
        setrlimit(RLIMIT_FSIZE, &limit);
        sigaction(SIGXFSZ, &saved, nullptr);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, 0);
        ASSERT_EQ(m_told.size(), 1u);
        EXPECT_EQ(m_told[0].kind, SaveProblemKind::WriteFailed);
        EXPECT_EQ(m_told[0].path, m_file);
        EXPECT_EQ(m_told[0].error, EFBIG);
        EXPECT_EQ(bench::ReadFile(m_file), old);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Sonaro.ini"});
    }
    {
        SCOPED_TRACE("a read-only folder");
        ResetSaveProblems();
        m_told.clear();
        // Root writes anywhere: the writer becomes another user, owning the
        // folder it may not write to.
        ASSERT_EQ(chmod(m_home.c_str(), 0755), 0);
        if (geteuid() == 0) {
            ASSERT_EQ(bench::Shell("chown -R 65534:65534 " + bench::Quote(m_home)), 0);
        }
        ASSERT_EQ(chmod(m_folder.c_str(), 0555), 0);
        // Runs in a child so that dropping to another user does not last; the handler fills the
        // child's copy of m_told, which is why the checks happen inside and come back as exit
        // codes.
        const int result = InChild([this] {
            // setgroups and setgid must come before setuid: once the user id is no longer root,
            // the group ids can no longer be changed.
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                return 10;
            const int first = WriteOptionBOOL(L"HotkeyShift", 1);
            const int second = WriteOptionDWORD(L"ChangeStep", 7);
            if (first != 0 || second != 0)
                return 11;
            if (m_told.size() != 1 || m_told[0].kind != SaveProblemKind::WriteFailed || m_told[0].path != m_file)
                return 12;
            return ReadOptionDWORD(L"ChangeStep", 1) == 5 ? 0 : 13;
        });
        EXPECT_EQ(result, 0) << "10: could not become another user, 11: a write succeeded, 12: not told once, "
                                "13: the option changed";
        EXPECT_EQ(bench::ReadFile(m_file), old);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Sonaro.ini"});
    }
}

TEST_F(OptionStoreTest, ReadsComeFromOneSnapshotUntilTheFileChanges)
{
    PutFile("[General]\nChangeStep=5\n");
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 1), 5u);
    // OptionFileLoads counts reads of the file from disk; 1000 reads of an unchanged file must not
    // raise it.
    const unsigned long loads = OptionFileLoads();
    for (int i = 0; i < 1000; ++i)
        ReadOptionDWORD(L"ChangeStep", 1);
    EXPECT_EQ(OptionFileLoads(), loads) << "a read while nothing changes costs no file access";

    // Edited in place to the same size with the old modification time put
    // back: only the change notice tells.
    struct stat before;
    ASSERT_EQ(stat(m_file.c_str(), &before), 0);
    FILE* file = fopen(m_file.c_str(), "r+");
    ASSERT_NE(file, nullptr);
    fputs("[General]\nChangeStep=7\n", file);
    fclose(file);
    // utimensat takes access time then modification time; putting both back hides the edit from
    // any check on size and time.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, m_file.c_str(), times, 0), 0);
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 1), 7u);

    // Own writes of the same size in a row are each seen at once.
    for (uint32_t step = 1; step <= 7; ++step) {
        ASSERT_EQ(WriteOptionDWORD(L"ChangeStep", step), 1);
        EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 0), step);
    }

    // Behind a link, an edit of the file in the other folder is seen too.
    const std::string dotfiles = m_home + "/dotfiles";
    ASSERT_EQ(mkdir(dotfiles.c_str(), 0700), 0);
    ASSERT_TRUE(bench::WriteFile(dotfiles + "/sonaro.ini", "[General]\nChangeStep=3\n"));
    ASSERT_EQ(unlink(m_file.c_str()), 0);
    ASSERT_EQ(symlink((dotfiles + "/sonaro.ini").c_str(), m_file.c_str()), 0);
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 0), 3u);
    ASSERT_TRUE(bench::WriteFile(dotfiles + "/sonaro.ini", "[General]\nChangeStep=4\n"));
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 0), 4u);
}

TEST_F(OptionStoreTest, ReadersOnTwoThreadsNeverSeeHalfAFile)
{
    // Neither key is ever written as 0: ChangeStep runs 1 to 300 and HotkeyControl alternates
    // between 2 and 1, so a default of 0 marks a bad read.
    PutFile("[General]\nHotkeyControl=1\nHotkeyAlt=1\nChangeStep=5\n");
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    auto reader = [&] {
        while (!stop) {
            // 0 is never stored: seeing the default means a torn or missing file.
            if (ReadOptionBOOL(L"HotkeyControl", 0) == 0 || ReadOptionDWORD(L"ChangeStep", 0) == 0)
                ++wrong;
        }
    };
    std::thread first(reader);
    std::thread second(reader);
    for (uint32_t i = 1; i <= 300; ++i) {
        WriteOptionDWORD(L"ChangeStep", i);
        WriteOptionBOOL(L"HotkeyControl", static_cast<int>(i % 2) + 1);
    }
    stop = true;
    first.join();
    second.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 0), 300u);
}

} // namespace
