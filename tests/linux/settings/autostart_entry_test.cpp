// The autostart entry: read with the option file's guards, Sonaro's own
// entry (known by its Exec) rewritten with its mode and link kept, a user's
// entry left alone, and OK touching it only when its box changed.
#include "linux/settings/autostart_file.h"
#include "linux/settings/settings_dialog.h"

#include "settings_home.h"

#include <QApplication>
#include <QCheckBox>

namespace {

using settings_test::LookAt;
using settings_test::RunInChild;

class AutostartEntry : public settings_test::SettingsHome {
protected:
    void SetUp() override
    {
        SettingsHome::SetUp();
        m_folder = m_home + "/.config/autostart";
        m_entry = m_folder + "/sonaro.desktop";
        // mkdir -p also succeeds when the folder already exists, so every test starts with a
        // parent folder that writes to m_entry can go into.
        ASSERT_EQ(bench::Shell("mkdir -p " + bench::Quote(m_folder)), 0);
    }

    std::string m_folder;
    std::string m_entry;
};

TEST_F(AutostartEntry, ReadWithTheOptionFileGuards)
{
    // A FIFO stands where the entry should be, and opening it for reading could block. The check
    // runs through RunInChild so that a hang stays out of this process, and it must report 0.
    ASSERT_EQ(mkfifo(m_entry.c_str(), 0600), 0);
    EXPECT_EQ(RunInChild([] { return IsAutostartEnabled() ? 1 : 0; }), 0) << "a FIFO must neither block nor count";
    unlink(m_entry.c_str());

    const std::string entry = BuildAutostartEntry("/usr/bin/sonaro");
    // 2 << 20 adds 2097152 bytes of '#' after a valid entry. The size check below shows that
    // neither the read nor the refused switch-off changed the file.
    ASSERT_TRUE(bench::WriteFile(m_entry, entry + std::string(2 << 20, '#')));
    EXPECT_FALSE(IsAutostartEnabled()) << "a file of megabytes is no entry";
    // Switching off is refused for a file that is not accepted as an entry.
    EXPECT_FALSE(SetAutostart(false, "/usr/bin/sonaro"));
    EXPECT_EQ(bench::ReadFile(m_entry).size(), entry.size() + (2 << 20));
}

TEST_F(AutostartEntry, AUsersEntryIsLeftAlone)
{
    const struct {
        const char* what;
        const char* text;
        bool on;
    } cases[] = {
        {"the user's own disabled entry",
         "[Desktop Entry]\nType=Application\nName=My Sonaro\nExec=sonaro\nHidden=true\nX-Mine=kept\n", false},
        {"another program's entry of that name", "[Desktop Entry]\nType=Application\nExec=/usr/bin/other --sonaro\n",
         true},
        {"an entry without Exec", "[Desktop Entry]\nType=Application\nName=Sonaro\n", true},
    };
    // Problem reporting and m_told are reset for each case, so the check for exactly one notice
    // concerns this case alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSaveProblems();
        m_told.clear();
        ASSERT_TRUE(bench::WriteFile(m_entry, c.text));
        const auto before = LookAt(m_entry);
        EXPECT_EQ(IsAutostartEnabled(), c.on);

        // Asking for the state the entry already has succeeds, touches nothing and records no
        // notice.
        EXPECT_TRUE(SetAutostart(c.on, "/usr/bin/sonaro")) << "already as asked";
        EXPECT_TRUE(m_told.empty());
        // The opposite state is asked for twice and refused twice, yet only one NotOurs notice is
        // recorded and LookAt still matches the earlier snapshot.
        EXPECT_FALSE(SetAutostart(!c.on, "/usr/bin/sonaro"));
        EXPECT_FALSE(SetAutostart(!c.on, "/usr/bin/sonaro"));
        ASSERT_EQ(m_told.size(), 1u) << "told once that it cannot be saved";
        EXPECT_EQ(m_told[0].kind, SaveProblemKind::NotOurs);
        EXPECT_EQ(LookAt(m_entry), before);
        EXPECT_EQ(IsAutostartEnabled(), c.on);
    }
}

TEST_F(AutostartEntry, SonarosOwnEntryIsRewrittenKeepingModeAndLink)
{
    // Written by an earlier install elsewhere, then made readable to others.
    ASSERT_TRUE(bench::WriteFile(m_entry, BuildAutostartEntry("/opt/old/sonaro") + "Hidden=true\n"));
    // The mode is set explicitly here, so the later mode check shows that the rewrite kept the
    // file's mode instead of setting its own.
    ASSERT_EQ(chmod(m_entry.c_str(), 0644), 0);
    EXPECT_FALSE(IsAutostartEnabled());
    ASSERT_TRUE(SetAutostart(true, "/opt/my apps/sonaro"));
    EXPECT_TRUE(IsAutostartEnabled());
    const std::string text = bench::ReadFile(m_entry);
    EXPECT_NE(text.find("\nTryExec=/opt/my apps/sonaro\n"), std::string::npos) << text;
    // The new path holds a space, so Exec quotes it, while TryExec carries it unquoted.
    EXPECT_NE(text.find("\nExec=\"/opt/my apps/sonaro\" --autorun\n"), std::string::npos) << text;
    EXPECT_EQ(LookAt(m_entry).mode & 07777, 0644u);
    ASSERT_TRUE(SetAutostart(false, "/opt/my apps/sonaro"));
    // When Sonaro's own entry is a plain file, switching it off deletes that file.
    EXPECT_FALSE(LookAt(m_entry).exists);

    // In a dotfiles folder behind a link that leads nowhere yet.
    const std::string dotfiles = m_home + "/dotfiles";
    ASSERT_EQ(mkdir(dotfiles.c_str(), 0700), 0);
    // The link dangles: its target only comes into being when SetAutostart writes through it.
    ASSERT_EQ(symlink((dotfiles + "/sonaro.desktop").c_str(), m_entry.c_str()), 0);
    const auto link = LookAt(m_entry);
    ASSERT_TRUE(SetAutostart(true, "/usr/bin/sonaro"));
    EXPECT_EQ(bench::ReadFile(dotfiles + "/sonaro.desktop"), BuildAutostartEntry("/usr/bin/sonaro"));
    EXPECT_TRUE(IsAutostartEnabled());
    ASSERT_TRUE(SetAutostart(false, "/usr/bin/sonaro"));
    EXPECT_FALSE(IsAutostartEnabled());
    // Behind a link, switching off leaves the link in place and writes the target as a
    // switched-off entry instead of deleting it.
    EXPECT_EQ(LookAt(m_entry), link) << "the link stays, its entry switched off";
    ASSERT_TRUE(SetAutostart(true, "/usr/bin/sonaro"));
    EXPECT_TRUE(IsAutostartEnabled());
    // Neither folder holds anything but the entry, so no temporary or spare files are left beside
    // it.
    EXPECT_EQ(settings_test::FolderNames(m_folder), std::set<std::string>{"sonaro.desktop"});
    EXPECT_EQ(settings_test::FolderNames(dotfiles), std::set<std::string>{"sonaro.desktop"});
    EXPECT_TRUE(m_told.empty());
}

// Finds the box by its English or German label, so the lookup works under either translation. It
// returns nullptr when neither label matches.
QCheckBox* AutostartBox(QWidget& dialog)
{
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (box->text().contains(QStringLiteral("log in")) || box->text().contains(QStringLiteral("anmelde")))
            return box;
    return nullptr;
}

TEST_F(AutostartEntry, OkTouchesTheEntryOnlyWhenItsBoxChanged)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "linux_settings_files_test";
    static char* argv[] = {name, nullptr};
    // The QApplication is kept in a static, so a repeated run of this test in the same process
    // reuses it. The offscreen platform needs no display.
    static QApplication* application = new QApplication(argc, argv);
    (void)application;

    const std::string users = "[Desktop Entry]\nType=Application\nExec=sonaro\nHidden=true\nX-Mine=kept\n";
    ASSERT_TRUE(bench::WriteFile(m_entry, users));
    const auto before = LookAt(m_entry);
    {
        SettingsDialog dialog;
        ASSERT_NE(AutostartBox(dialog), nullptr);
        EXPECT_FALSE(AutostartBox(dialog)->isChecked());
        // The box is still unticked, as read from the user's disabled entry, so OK must leave the
        // file exactly as it was.
        dialog.accept();
    }
    EXPECT_EQ(LookAt(m_entry), before) << "a plain OK leaves the user's entry";

    ASSERT_TRUE(bench::WriteFile(m_entry, BuildAutostartEntry("/usr/bin/sonaro")));
    {
        SettingsDialog dialog;
        ASSERT_NE(AutostartBox(dialog), nullptr);
        EXPECT_TRUE(AutostartBox(dialog)->isChecked());
        // Unticking the box before OK changes its state, so this time OK removes the entry.
        AutostartBox(dialog)->setChecked(false);
        dialog.accept();
    }
    EXPECT_FALSE(LookAt(m_entry).exists) << "unticked, Sonaro's own entry goes";
    EXPECT_TRUE(m_told.empty());
}

} // namespace
