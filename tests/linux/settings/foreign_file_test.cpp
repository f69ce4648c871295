// Files that are not Sonaro's to write, in the place of the option file or
// the autostart entry: each is left exactly as it was (type, mode, owner,
// content, a link's target), nothing is left beside it, a read never blocks
// on it, and the user is told once that the setting cannot be saved.
#include "core/settings/options.h"
#include "linux/settings/autostart_file.h"
#include "linux/settings/option_file.h"

#include "settings_home.h"

#include <sys/sysmacros.h>

namespace {

using settings_test::kOtherUser;
using settings_test::LookAt;
using settings_test::RunInChild;

// Text either store would change: the option file's key and Sonaro's own
// autostart entry, switched on.
const std::string kTakeable = "[Desktop Entry]\nType=Application\nExec=/usr/bin/sonaro --autorun\n"
                              "X-GNOME-Autostart-enabled=true\n[General]\nHotkeyShift=0\n";

struct Store {
    const char* name;
    std::string (*path)();
    bool (*save)();
    bool (*read)(); // true when the read gave the default
};

const Store kStores[] = {
    {"option file", OptionFilePath, [] { return WriteOptionBOOL(L"HotkeyShift", 1) != 0; },
     [] { return ReadOptionBOOL(L"HotkeyShift", 7) == 7; }},
    {"autostart entry switched on", AutostartFilePath, [] { return SetAutostart(true, "/usr/bin/sonaro"); },
     [] { return !IsAutostartEnabled(); }},
    {"autostart entry switched off", AutostartFilePath, [] { return SetAutostart(false, "/usr/bin/sonaro"); },
     [] { return !IsAutostartEnabled(); }},
};

struct Place {
    std::string home;
    std::string outside;
    std::string path; // the store's file
};

bool PutFile(const std::string& path, mode_t mode, uid_t owner = geteuid())
{
    return bench::WriteFile(path, kTakeable) && chmod(path.c_str(), mode) == 0 &&
           (owner == geteuid() || chown(path.c_str(), owner, settings_test::kOtherGroup) == 0);
}

struct Case {
    const char* name;
    bool needsRoot;
    // Makes the situation; returns the foreign thing the store must not touch.
    std::string (*make)(const Place& place);
};

std::string Link(const Place& place, const std::string& target)
{
    return symlink(target.c_str(), place.path.c_str()) == 0 ? target : std::string();
}

const Case kCases[] = {
    {"link to a file outside the home folder", false,
     [](const Place& p) { return PutFile(p.outside + "/passwd", 0644) ? Link(p, p.outside + "/passwd") : ""; }},
    {"links leading outside the home folder", false,
     [](const Place& p) {
         if (!PutFile(p.outside + "/passwd", 0644) || symlink((p.outside + "/passwd").c_str(), (p.home + "/hop").c_str()))
             return std::string();
         return Link(p, p.home + "/hop").empty() ? std::string() : p.outside + "/passwd";
     }},
    {"link to another owner's file in the home folder", true,
     [](const Place& p) { return PutFile(p.home + "/theirs", 0644, kOtherUser) ? Link(p, p.home + "/theirs") : ""; }},
    {"another owner's file in its place", true,
     [](const Place& p) { return PutFile(p.path, 0644, kOtherUser) ? p.path : ""; }},
    {"link to a character device", false,
     [](const Place& p) {
         // As root a device of our own inside the home folder, so only its
         // type refuses it; else the system's null device.
         const std::string device = p.home + "/null";
         if (geteuid() == 0)
             return mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? Link(p, device) : "";
         return Link(p, "/dev/null");
     }},
    {"character device in its place", true,
     [](const Place& p) { return mknod(p.path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? p.path : ""; }},
    {"link to a FIFO", false,
     [](const Place& p) { return mkfifo((p.home + "/fifo").c_str(), 0644) == 0 ? Link(p, p.home + "/fifo") : ""; }},
    {"FIFO in its place", false, [](const Place& p) { return mkfifo(p.path.c_str(), 0644) == 0 ? p.path : ""; }},
    {"link to a folder", false,
     [](const Place& p) { return mkdir((p.home + "/folder").c_str(), 0755) == 0 ? Link(p, p.home + "/folder") : ""; }},
    {"folder in its place", false, [](const Place& p) { return mkdir(p.path.c_str(), 0755) == 0 ? p.path : ""; }},
};

class ForeignFile : public settings_test::SettingsHome {};

TEST_F(ForeignFile, IsLeftUntouchedAndTheUserToldOnce)
{
    for (const Case& c : kCases) {
        if (c.needsRoot && geteuid() != 0) {
            std::printf("skipped \"%s\": only root can give a file another owner or make a device\n", c.name);
            continue;
        }
        for (const Store& store : kStores) {
            SCOPED_TRACE(std::string(c.name) + ", " + store.name);
            const std::string home = bench::MakeTempFolder();
            const std::string outside = bench::MakeTempFolder();
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
            ResetSaveProblems();
            m_told.clear();
            const Place place{home, outside, store.path()};
            const std::string folder = place.path.substr(0, place.path.rfind('/'));
            ASSERT_EQ(bench::Shell("mkdir -p " + bench::Quote(folder)), 0);
            const std::string foreign = c.make(place);
            ASSERT_FALSE(foreign.empty()) << "could not make the case";
            const auto pathBefore = LookAt(place.path);
            const auto foreignBefore = LookAt(foreign);
            const auto namesBefore = settings_test::FolderNames(folder);

            EXPECT_FALSE(store.save());
            EXPECT_FALSE(store.save());
            // A regular file may be read (a link to it is the user's choice);
            // anything else is never opened, so a read cannot block on it.
            const bool regular = S_ISREG(foreignBefore.mode);
            EXPECT_EQ(RunInChild([&] { return store.read() || regular ? 0 : 1; }), 0) << "a read blocked or used it";

            EXPECT_EQ(LookAt(place.path), pathBefore);
            EXPECT_EQ(LookAt(foreign), foreignBefore);
            EXPECT_EQ(settings_test::FolderNames(folder), namesBefore) << "nothing made beside it";
            ASSERT_EQ(m_told.size(), 1u) << "told once";
            EXPECT_EQ(m_told[0].kind, SaveProblemKind::NotOurs);
            EXPECT_EQ(m_told[0].path, place.path);

            bench::RemoveTree(home);
            bench::RemoveTree(outside);
        }
    }
}

} // namespace
