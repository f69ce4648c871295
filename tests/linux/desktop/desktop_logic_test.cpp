// The desktop surfaces' own rules: the logon entry's Exec quoting and file
// state, the language choice, the bounded level texts.
#include <cstdlib>
#include <fstream>
#include <string>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "linux/settings/autostart_file.h"
#include "linux/settings/language_choice.h"

namespace {

// For example, the path /opt/a"b/sonaro becomes "/opt/a\\"b/sonaro": the inner quote forces
// quoting and takes a backslash, and that backslash is then doubled. A lone % needs no quotes,
// while a space or an apostrophe does.
TEST(AutostartFile, ExecArgumentsQuotedSoEveryCharacterSurvives)
{
    // Desktop Entry rules: reserved characters need double quotes, inside
    // which " ` $ \ take a backslash; then the string-value escapes double
    // every backslash; % is always %%.
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/sonaro", "/usr/bin/sonaro"},
        {"/opt/my apps/sonaro", "\"/opt/my apps/sonaro\""},
        {"/opt/a\"b/sonaro", "\"/opt/a\\\\\"b/sonaro\""},
        {"/opt/a\\b/sonaro", "\"/opt/a\\\\\\\\b/sonaro\""},
        {"/opt/$HOME/sonaro", "\"/opt/\\\\$HOME/sonaro\""},
        {"/opt/a`b/sonaro", "\"/opt/a\\\\`b/sonaro\""},
        {"/opt/100%/sonaro", "/opt/100%%/sonaro"},
        {"/opt/it's 100%/sonaro", "\"/opt/it's 100%%/sonaro\""},
        {"/opt/line\nbreak/sonaro", "\"/opt/line\\nbreak/sonaro\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteExecArgument(c.path), c.exec) << c.path;
}

// Points XDG_CONFIG_HOME at a fresh temporary folder for each test, so the entry path resolves
// inside it and QTemporaryDir removes it afterwards.
class AutostartFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setenv("XDG_CONFIG_HOME", m_dir.path().toUtf8().constData(), 1);
    }
    std::string EntryPath() const { return m_dir.path().toStdString() + "/autostart/sonaro.desktop"; }
    // Creates the autostart folder first, since std::ofstream does not create folders, and
    // replaces any earlier entry.
    void Write(const std::string& text) const
    {
        QDir().mkpath(m_dir.path() + "/autostart");
        std::ofstream(EntryPath()) << text;
    }

    QTemporaryDir m_dir;
};

TEST_F(AutostartFolder, WrittenReadAndRemoved)
{
    EXPECT_EQ(AutostartFilePath(), EntryPath());
    EXPECT_FALSE(IsAutostartEnabled());
    EXPECT_TRUE(SetAutostart(false, "/usr/bin/sonaro")); // nothing to remove is no failure
    ASSERT_TRUE(SetAutostart(true, "/opt/my apps/sonaro"));
    EXPECT_TRUE(IsAutostartEnabled());
    std::ifstream in(EntryPath());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The newlines on both sides make Exec match as a whole line, with the spaced path quoted and
    // --autorun appended.
    EXPECT_NE(text.find("\nExec=\"/opt/my apps/sonaro\" --autorun\n"), std::string::npos) << text;
    EXPECT_TRUE(SetAutostart(false, "/opt/my apps/sonaro"));
    EXPECT_FALSE(IsAutostartEnabled());
    EXPECT_FALSE(std::ifstream(EntryPath()).good());
}

TEST_F(AutostartFolder, SwitchedOffEntriesCountAsOff)
{
    // Each Write replaces the whole entry, so each check sees only one switch-off key.
    Write("[Desktop Entry]\nType=Application\nExec=sonaro\nHidden=true\n");
    EXPECT_FALSE(IsAutostartEnabled());
    Write("[Desktop Entry]\nType=Application\nExec=sonaro\nX-GNOME-Autostart-enabled=false\n");
    EXPECT_FALSE(IsAutostartEnabled());
    // Another group's keys are not the entry's.
    Write("[Desktop Entry]\nType=Application\nExec=sonaro\n[Desktop Action x]\nHidden=true\n");
    EXPECT_TRUE(IsAutostartEnabled());
}

TEST(AutostartFile, RelativeConfigHomeIsIgnored)
{
    // A relative XDG_CONFIG_HOME is passed over, and the path falls back to HOME plus .config.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(AutostartFilePath(), "/home/someone/.config/autostart/sonaro.desktop");
}

TEST(LanguageChoice, StoredChoiceWinsElseTheLocale)
{
    // A known stored id wins over the locale flag: German even with the flag false, English even
    // with it true. 0 and unknown ids follow the flag.
    EXPECT_EQ(ResolveLanguage(1031, false), TextLanguage::German);
    EXPECT_EQ(ResolveLanguage(1033, true), TextLanguage::English);
    EXPECT_EQ(ResolveLanguage(0, true), TextLanguage::German);
    EXPECT_EQ(ResolveLanguage(0, false), TextLanguage::English);
    EXPECT_EQ(ResolveLanguage(2048, true), TextLanguage::German); // unknown id: the locale
    EXPECT_EQ(ResolveLanguage(7, false), TextLanguage::English);
}

TEST(LevelText, RoundedPaddedAndCut)
{
    // %3.0f rounds to nearest and pads to three characters: 99.6 gives 100, and 0.4 gives two
    // spaces then 0. %% prints one %.
    EXPECT_EQ(FormatLevelText(L"Volume: %3.0f%%", 99.6).toStdString(), "Volume: 100%");
    EXPECT_EQ(FormatLevelText(L"Volume: %3.0f%%", 0.4).toStdString(), "Volume:   0%");
    // The format's three spaces plus the padded field " 42" give four spaces before 42.
    EXPECT_EQ(FormatLevelText(L"Current Volume:   %3.0f%%", 42.0, kMenuLineChars).toStdString(),
              "Current Volume:    42%");
    // Longer than the buffer: cut to its capacity less one, never unterminated.
    const std::wstring longFormat(300, L'x');
    EXPECT_EQ(FormatLevelText((longFormat + L"%3.0f").c_str(), 5.0).size(), kFormattedChars - 1);
}

} // namespace
