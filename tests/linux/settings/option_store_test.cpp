// The INI option store: names in any letter case, values in and out of
// range, files that cannot be read, atomic replacement, and readers on two
// threads beside a writer.
#include "core/settings/options.h"
#include "linux/settings/option_file.h"

#include "bench.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <dirent.h>
#include <thread>

namespace {

class OptionStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = bench::MakeTempFolder();
        ASSERT_FALSE(m_home.empty());
        setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
        // Links are followed only into the home folder.
        m_savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", m_home.c_str(), 1);
        m_folder = m_home + "/Orvane";
        m_file = m_folder + "/Sonaro.ini";
    }
    void TearDown() override
    {
        setenv("HOME", m_savedHome.c_str(), 1);
        bench::RemoveTree(m_home);
    }

    void PutFile(const std::string& text)
    {
        mkdir(m_folder.c_str(), 0700);
        ASSERT_TRUE(bench::WriteFile(m_file, text));
    }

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
};

TEST_F(OptionStoreTest, PathFollowsXdgConfigHomeOrHome)
{
    EXPECT_EQ(OptionFilePath(), m_file);
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(OptionFilePath(), m_home + "/.config/Orvane/Sonaro.ini");
    setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
}

TEST_F(OptionStoreTest, ReadsValuesOrTheReadersDefault)
{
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
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 5), 7u) << "the first key in [General] counts";
    EXPECT_EQ(ReadOptionBOOL(L"TriggerMousewheel", 1), 0);
    EXPECT_EQ(ReadOptionBOOL(L"HotkeyShift", 0), 2) << "any nonzero flag is on";
    EXPECT_EQ(ReadOptionBOOL(L"HotkeyAlt", 0), -1);
    EXPECT_EQ(ReadOptionBOOL(L"HotkeyControl", 0), -1) << "the DWORD the Windows store held for -1";
    EXPECT_EQ(ReadOptionDWORD(L"ShowTrailerMS", 1000), 4294967295u);
    EXPECT_EQ(ReadOptionBOOL(L"KeepTrailerWindow", 7), 7);
    EXPECT_EQ(ReadOptionBOOL(L"TriggerArrowKeys", 7), 7);
    EXPECT_EQ(ReadOptionBOOL(L"ShowTrailerWnd", 7), 7);
    EXPECT_EQ(ReadOptionBOOL(L"TriggerPageUpDownKeys", 7), 7);
    EXPECT_EQ(ReadOptionBOOL(L"IsTrue", 7), 7);
    EXPECT_EQ(ReadOptionDWORD(L"Language", 1033), 1033u);
    EXPECT_EQ(ReadOptionDWORD(L"Negative", 5), 5u);
    EXPECT_EQ(ReadOptionBOOL(L"Negative", 0), -5);
    EXPECT_EQ(ReadOptionDWORD(L"Padded", 5), 12u);
    EXPECT_EQ(ReadOptionDWORD(L"Absent", 5), 5u);
    EXPECT_EQ(ReadOptionDWORD(nullptr, 5), 5u);
}

TEST_F(OptionStoreTest, FileThatCannotBeReadGivesDefaults)
{
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 5), 5u) << "no file";

    mkdir(m_folder.c_str(), 0700);
    ASSERT_EQ(mkdir(m_file.c_str(), 0700), 0); // a folder where the file belongs
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 5), 5u);
    EXPECT_EQ(WriteOptionBOOL(L"IsTrue", 1), 0);
    rmdir(m_file.c_str());

    ASSERT_EQ(mkfifo(m_file.c_str(), 0600), 0); // would block an ordinary open
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 5), 5u);
    EXPECT_EQ(WriteOptionBOOL(L"IsTrue", 1), 0) << "what cannot be read is not replaced";
    unlink(m_file.c_str());

    PutFile("[General]\nChangeStep=7\n" + std::string(2 << 20, ';'));
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 5), 5u) << "an oversized file is not ours";

    const char binary[] = "[General]\nChange\0Step=7\nBinary=\xff\xfe\n";
    PutFile(std::string(binary, sizeof(binary) - 1));
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 5), 5u);
}

TEST_F(OptionStoreTest, WritesReplaceTheFileAndKeepTheRest)
{
    EXPECT_EQ(WriteOptionBOOL(L"TriggerMouseWheel", 0), 1) << "folders and file are made";
    EXPECT_EQ(bench::ReadFile(m_file), "[General]\nTriggerMouseWheel=0\n");

    PutFile("# kept\n[General]\ntriggermousewheel=1\nChangeStep=9\nTriggerMouseWheel=1\n\n[Other]\nKey=1\n");
    struct stat before;
    ASSERT_EQ(stat(m_file.c_str(), &before), 0);
    EXPECT_EQ(WriteOptionBOOL(L"TriggerMouseWheel", 0), 1);
    struct stat after;
    ASSERT_EQ(stat(m_file.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a rename, not rewritten in place";
    EXPECT_EQ(WriteOptionDWORD(L"ShowTrailerMS", 4294967295u), 1);
    EXPECT_EQ(bench::ReadFile(m_file),
              "# kept\n[General]\nTriggerMouseWheel=0\nChangeStep=9\nShowTrailerMS=4294967295\n\n[Other]\nKey=1\n");
    EXPECT_EQ(ReadOptionBOOL(L"TriggerMousewheel", 1), 0);
    EXPECT_EQ(ReadOptionDWORD(L"ShowTrailerMS", 1000), 4294967295u);

    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Sonaro.ini"}) << "no temporary file left";

    PutFile("[Other]\nKey=1");
    EXPECT_EQ(WriteOptionBOOL(L"IsTrue", 1), 1);
    EXPECT_EQ(bench::ReadFile(m_file), "[Other]\nKey=1\n\n[General]\nIsTrue=1\n");
    EXPECT_EQ(WriteOptionBOOL(L"Bad=Name", 1), 0);
}

TEST_F(OptionStoreTest, AnEditInPlaceCountsAtTheNextRead)
{
    PutFile("[General]\nChangeStep=5\n");
    EXPECT_EQ(ReadOptionDWORD(L"ChangeStep", 1), 5u);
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

TEST_F(OptionStoreTest, ReadersOnTwoThreadsNeverSeeHalfAFile)
{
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
