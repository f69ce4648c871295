// The program as a user starts it: one copy per session (on the bus and,
// without one, by a lock), `--step` with and without a running copy, and the
// crash report.
#include "linux/app/bus_names.h"
#include "linux/volume/sink_volume.h"

#include "bench.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

namespace {

// A process of the case's own, ended on every path, also when an assertion
// ends the case early (ending it twice is harmless).
struct EndsOnExit {
    pid_t pid;
    ~EndsOnExit()
    {
        if (pid > 0)
            kill(pid, SIGTERM);
    }
};

constexpr char kTitle[] = "Orvane Sonaro";
constexpr char kNoBus[] = "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus";
constexpr int kExitAlreadyRunning = 183;

// Whether /proc/locks lists an flock() lock of process `pid` on `path`:
// "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF".
bool HoldsFlock(int pid, const std::string& path)
{
    struct stat file {};
    if (stat(path.c_str(), &file) != 0)
        return false;
    std::istringstream locks(bench::ReadFile("/proc/locks"));
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, device;
        long holder = 0;
        fields >> number >> kind;
        if (kind == "->") // a waiter, listed under the lock it waits for
            fields >> kind;
        fields >> mode >> access >> holder >> device;
        const size_t inodeAt = device.rfind(':');
        if (kind == "FLOCK" && holder == pid && inodeAt != std::string::npos &&
            std::strtoull(device.c_str() + inodeAt + 1, nullptr, 10) == file.st_ino)
            return true;
    }
    return false;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(bench::MissingBench(), "");
        m_home = bench::MakeTempFolder();
        ASSERT_FALSE(m_home.empty());
        // A user who has started Sonaro before: no settings dialog on the way.
        ASSERT_EQ(mkdir((m_home + "/config").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((m_home + "/config/Orvane").c_str(), 0700), 0);
        ASSERT_TRUE(bench::WriteFile(m_home + "/config/Orvane/Sonaro.ini", "[General]\nFirstRunDone=1\n"));
        ASSERT_TRUE(bench::Pactl("set-default-sink nullsink"));
        ASSERT_TRUE(bench::Pactl("set-sink-volume nullsink 26214 26214")); // 40 %
    }
    void TearDown() override { bench::RemoveTree(m_home); }

    std::vector<std::string> Environment(std::vector<std::string> extra = {})
    {
        // The test's own settings first, so that a case's extras win.
        extra.insert(extra.begin(), {"XDG_CONFIG_HOME=" + m_home + "/config", "XDG_STATE_HOME=" + m_home + "/state"});
        return extra;
    }

    bool StartProgram(bench::Child* child, std::vector<std::string> extra = {})
    {
        return child->Start({SONARO_EXECUTABLE}, Environment(std::move(extra)));
    }

    int RunStep(const std::string& direction, std::vector<std::string> extra = {})
    {
        bench::Child step;
        int code = -1;
        if (!step.Start({SONARO_EXECUTABLE, "--step", direction}, Environment(std::move(extra))) || !step.Wait(&code))
            return -1;
        return code;
    }

    // A second start shows its message, keeps it until it is closed, then ends with 183.
    void ExpectSecondCopyRefused(std::vector<std::string> extra = {})
    {
        bench::Child second;
        ASSERT_TRUE(StartProgram(&second, extra));
        std::vector<std::string> windows;
        ASSERT_TRUE(bench::WaitUntil([&] { return !(windows = bench::WindowsTitled(kTitle, second.pid())).empty(); }));
        EXPECT_EQ(windows.size(), 1u);
        EXPECT_TRUE(second.Running()) << "the message waits for the user";
        ASSERT_TRUE(bench::PressReturnIn(windows[0]));
        int code = -1;
        ASSERT_TRUE(second.Wait(&code));
        EXPECT_EQ(code, kExitAlreadyRunning);
    }

    static void ExpectSinkWords(uint16_t word)
    {
        const std::vector<uint32_t> expected{WordToServerVolume(word), WordToServerVolume(word)};
        std::vector<uint32_t> volumes;
        EXPECT_TRUE(bench::WaitUntil([&] { return bench::SinkVolumes("nullsink", &volumes) && volumes == expected; }))
            << "the sink holds " << (volumes.empty() ? 0 : volumes[0]);
    }

    static void EndProgram(bench::Child* child)
    {
        child->Signal(SIGTERM);
        int code = -1;
        ASSERT_TRUE(child->Wait(&code));
        EXPECT_EQ(code, 0) << "SIGTERM ends the program as its exit command does";
    }

    std::string m_home;
};

TEST_F(ProgramTest, SecondCopyOnTheBusIsRefusedAndTheFirstGoesOn)
{
    bench::Child first;
    ASSERT_TRUE(StartProgram(&first));
    ASSERT_TRUE(bench::WaitUntil([] { return bench::BusNameOwned(bus::kServiceName); }));
    ExpectSecondCopyRefused();
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(bench::BusNameOwned(bus::kServiceName));
    EndProgram(&first);
    EXPECT_TRUE(bench::WaitUntil([] { return !bench::BusNameOwned(bus::kServiceName); }));
}

TEST_F(ProgramTest, WithoutABusALockKeepsOneCopy)
{
    bench::Child first;
    ASSERT_TRUE(StartProgram(&first, {kNoBus}));
    // Ready once the kernel lists its lock; looked up, never taken, so the
    // first copy's one try cannot meet the test's.
    const std::string lock = std::string(getenv("XDG_RUNTIME_DIR")) + "/Orvane-Sonaro.lock";
    ASSERT_TRUE(bench::WaitUntil([&] { return HoldsFlock(first.pid(), lock); }));
    ExpectSecondCopyRefused({kNoBus});
    EXPECT_TRUE(first.Running());
    EndProgram(&first);
}

// The session's bus ends under the first copy: a second copy finds no bus,
// but the first one's lock, and is refused all the same.
TEST_F(ProgramTest, AfterTheBusDiedTheLockStillKeepsOneCopy)
{
    std::string started;
    ASSERT_EQ(bench::Shell("dbus-daemon --session --fork --print-address=1 --print-pid=1", &started), 0);
    std::istringstream lines(started);
    std::string address;
    std::string pid;
    ASSERT_TRUE(std::getline(lines, address) && std::getline(lines, pid)) << started;
    const EndsOnExit busGuard{std::stoi(pid)};
    const std::string bus = "DBUS_SESSION_BUS_ADDRESS=" + address;
    bench::Child first;
    ASSERT_TRUE(StartProgram(&first, {bus}));
    ASSERT_TRUE(bench::WaitUntil([&] {
        return bench::Shell("env " + bench::Quote(bus) + " dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                            "/org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:" +
                            std::string(bus::kServiceName) + " 2>/dev/null | grep -q 'boolean true'") == 0;
    }));
    ASSERT_EQ(kill(std::stoi(pid), SIGTERM), 0);
    ASSERT_TRUE(bench::WaitUntil([&] { return kill(std::stoi(pid), 0) != 0; }));
    ExpectSecondCopyRefused({bus});
    EXPECT_TRUE(first.Running());
    EndProgram(&first);
}

TEST_F(ProgramTest, StepWithoutARunningCopyStepsItself)
{
    ASSERT_FALSE(bench::BusNameOwned(bus::kServiceName));
    EXPECT_EQ(RunStep("up"), 0);
    ExpectSinkWords(29490); // 40 + 5 = 45 %
    EXPECT_EQ(RunStep("down"), 0);
    ExpectSinkWords(26213); // 44.998... - 5, truncated to a word as ever

    EXPECT_EQ(RunStep("sideways"), 2);
    bench::Child bare;
    int code = -1;
    ASSERT_TRUE(bare.Start({SONARO_EXECUTABLE, "--step"}, Environment()));
    ASSERT_TRUE(bare.Wait(&code));
    EXPECT_EQ(code, 2);

    // No sound server to reach: the failure is reported, not passed off as a step.
    EXPECT_EQ(RunStep("up", {"PULSE_SERVER=unix:/nonexistent/pulse.sock"}), 1);
}

TEST_F(ProgramTest, StepIsHandedToTheRunningCopy)
{
    bench::Child running;
    ASSERT_TRUE(StartProgram(&running));
    ASSERT_TRUE(bench::WaitUntil([] { return bench::BusNameOwned(bus::kServiceName); }));
    // This command cannot reach the sound server itself: only the running copy can step.
    EXPECT_EQ(RunStep("up", {"PULSE_SERVER=unix:/nonexistent/pulse.sock"}), 0);
    ExpectSinkWords(29490);
    EndProgram(&running);
}

// The level `steps` steps of `step` up from `word` end at, one after another,
// by the engine's arithmetic: the level read as a float, the step added in
// double, the sum rounded to float once and truncated to a word.
uint16_t StepsUpFrom(uint16_t word, int steps, int step)
{
    for (int i = 0; i < steps; ++i) {
        const float current = static_cast<float>(word * 100.0 / 65535.0);
        float level = static_cast<float>(static_cast<double>(current) + step);
        if (level > 100.0f)
            level = 100.0f;
        word = static_cast<uint16_t>(static_cast<uint32_t>(static_cast<double>(level) * 655.35) & 0xFFFFu);
    }
    return word;
}

// Steps handed over on the bus (made on the window thread) beside a burst of
// wheel notches (made on the wheel's thread) all count: none is computed
// from a level another step is about to replace, and a notch counts with
// the keys held when it was turned, however late its thread comes to it
// on a loaded machine (fifty programs starting at once).
TEST_F(ProgramTest, BusStepsBesideAWheelBurstAllCount)
{
    constexpr int kBusSteps = 50;
    constexpr int kNotches = 20;
    ASSERT_TRUE(bench::WriteFile(m_home + "/config/Orvane/Sonaro.ini", "[General]\nFirstRunDone=1\nChangeStep=1\n"));
    ASSERT_TRUE(bench::Pactl("set-sink-volume nullsink 6553 6553")); // 10 %: 71 steps reach no end
    bench::Child running;
    ASSERT_TRUE(StartProgram(&running));
    ASSERT_TRUE(bench::WaitUntil([] { return bench::BusNameOwned(bus::kServiceName); }));
    ASSERT_EQ(RunStep("up"), 0); // handed over once the copy has its sink
    const uint16_t start = StepsUpFrom(6553, 1, 1);
    ExpectSinkWords(start);

    std::vector<std::unique_ptr<bench::Child>> steps;
    for (int i = 0; i < kBusSteps; ++i) {
        steps.push_back(std::make_unique<bench::Child>());
        ASSERT_TRUE(steps.back()->Start({SONARO_EXECUTABLE, "--step", "up"}, Environment()));
    }
    // Ctrl+Alt is let go right after the last notch, as a hand does, while
    // the wheel's thread may still be behind with the notches.
    EXPECT_EQ(bench::Shell("xdotool keydown ctrl+alt click --repeat " + std::to_string(kNotches) +
                           " --delay 5 4 keyup ctrl+alt"),
              0);
    for (auto& step : steps) {
        int code = -1;
        ASSERT_TRUE(step->Wait(&code));
        EXPECT_EQ(code, 0);
    }
    ExpectSinkWords(StepsUpFrom(start, kBusSteps + kNotches, 1));
    EndProgram(&running);
}

// A notch counts with the keys held when it was turned, not when the wheel's
// thread comes to it: the program is stopped while the keys move and goes on
// afterwards, as a thread that is late on a loaded machine would.
TEST_F(ProgramTest, ANotchCountsWithTheKeysHeldWhenItWasTurned)
{
    bench::Child running;
    ASSERT_TRUE(StartProgram(&running));
    ASSERT_TRUE(bench::WaitUntil([] { return bench::BusNameOwned(bus::kServiceName); }));
    ASSERT_EQ(RunStep("up"), 0); // the copy has its sink: 45 %
    ExpectSinkWords(29490);

    // Ctrl+Alt down, a notch up, Ctrl+Alt up: all before the thread looks.
    running.Signal(SIGSTOP);
    EXPECT_EQ(bench::Shell("xdotool keydown ctrl+alt click 4 keyup ctrl+alt"), 0);
    running.Signal(SIGCONT);
    ExpectSinkWords(StepsUpFrom(29490, 1, 5)); // 50 %

    // A plain notch down, then Ctrl+Alt held: the plain notch must not step.
    // The notch up after it does, and shows that the first one was handled.
    running.Signal(SIGSTOP);
    EXPECT_EQ(bench::Shell("xdotool click 5 keydown ctrl+alt click 4"), 0);
    running.Signal(SIGCONT);
    ExpectSinkWords(StepsUpFrom(29490, 2, 5)); // 55 %, not 45 % once more
    EXPECT_EQ(bench::Shell("xdotool keyup ctrl+alt"), 0);
    EndProgram(&running);
}

TEST_F(ProgramTest, RunningCopyOutlivesASoundServerRestart)
{
    bench::Child running;
    ASSERT_TRUE(StartProgram(&running));
    ASSERT_TRUE(bench::WaitUntil([] { return bench::BusNameOwned(bus::kServiceName); }));
    ASSERT_EQ(RunStep("up"), 0);
    ExpectSinkWords(29490);

    ASSERT_TRUE(bench::StopSoundServer());
    EXPECT_EQ(RunStep("up"), 1) << "the running copy cannot step and says so";
    ASSERT_TRUE(bench::StartSoundServer()); // a fresh server starts at 100 %
    // Back within its reconnection wait; until then a step is refused.
    EXPECT_TRUE(bench::WaitUntil([&] { return RunStep("down") == 0; }));
    ExpectSinkWords(62258); // 100 - 5 = 95 %
    EXPECT_TRUE(running.Running());
    EndProgram(&running);
}

TEST_F(ProgramTest, ArrowKeysFollowTheirOptionAsItChanges)
{
    bench::Child running;
    ASSERT_TRUE(StartProgram(&running));
    ASSERT_TRUE(bench::WaitUntil([] { return bench::BusNameOwned(bus::kServiceName); }));
    ASSERT_EQ(RunStep("up"), 0); // handed over once the copy has its sink: 45 %
    ExpectSinkWords(29490);

    // Off by default: this press must not step, now or once the trigger is on.
    ASSERT_EQ(bench::Shell("xdotool key --clearmodifiers Control_L+Alt_L+Up"), 0);
    // Switched on by another program, through an atomic replacement of the
    // file, with the combination the settings dialog writes beside it.
    const std::string file = m_home + "/config/Orvane/Sonaro.ini";
    ASSERT_TRUE(bench::WriteFile(file + ".new", "[General]\nFirstRunDone=1\nTriggerArrowKeys=1\n"
                                                "HotkeyControl=1\nHotkeyAlt=1\nHotkeyShift=0\n"));
    ASSERT_EQ(rename((file + ".new").c_str(), file.c_str()), 0);
    // Pressed as a person does, until it is taken: the tick starts when the
    // program sees the file. Each press gets a moment to be taken before the
    // next one, so that a loaded machine does not see two presses step.
    uint32_t seen = 0;
    const auto changed = [&] {
        std::vector<uint32_t> volumes;
        return bench::SinkVolumes("nullsink", &volumes) && (seen = volumes[0]) != WordToServerVolume(29490);
    };
    ASSERT_TRUE(bench::WaitUntil([&] {
        bench::Shell("xdotool keydown Control_L+Alt_L sleep 0.1 keydown Down sleep 0.05 keyup Down sleep 0.1 "
                     "keyup Control_L+Alt_L");
        return bench::WaitUntil(changed, 2000);
    }));
    // One step down from 45 %; had the Up pressed while the trigger was off
    // stepped too, the sink would hold 50 % or, in the same tick, 44.999 %.
    EXPECT_EQ(seen, WordToServerVolume(26213));
    EndProgram(&running);
}

// The session's X server going away under a running copy, killed a little
// later after the start each time: an orderly end with exit code 0 every
// time, no crash report and no core (a signal's end is no exit code 0).
TEST_F(ProgramTest, LosingTheDisplayEndsCleanlyEveryTime)
{
    for (int run = 0; run < 20; ++run) {
        bench::XServer x;
        ASSERT_TRUE(x.Start());
        bench::Child running;
        ASSERT_TRUE(StartProgram(&running, {"DISPLAY=" + x.Name()}));
        // Running: its splash shows once the program object is made.
        const std::string splash = "DISPLAY=" + x.Name() + " xdotool search --onlyvisible --pid " +
                                   std::to_string(running.pid()) + " --name '^Sonaro$' >/dev/null 2>&1";
        ASSERT_TRUE(bench::WaitUntil([&] { return bench::Shell(splash) == 0; })) << "run " << run;
        std::this_thread::sleep_for(std::chrono::milliseconds(run % 5 * 100));
        x.Kill();
        int code = -1;
        ASSERT_TRUE(running.Wait(&code)) << "run " << run;
        EXPECT_EQ(code, 0) << "run " << run << ": 134 is an abort, 139 a segmentation fault";
        // The next copy must not find this one's name still held.
        ASSERT_TRUE(bench::WaitUntil([] { return !bench::BusNameOwned(bus::kServiceName); }));
    }
    struct stat folder {};
    EXPECT_NE(stat((m_home + "/state/Orvane/Sonaro").c_str(), &folder), 0) << "a crash report was written";
}

// A crash whose notice has no display left (the server went with it), for
// a user whose ~/.local does not exist yet: the report is saved all the
// same, and the notice says so on stderr instead of aborting.
TEST_F(ProgramTest, CrashWithoutADisplayOrAStateFolderStillSavesItsReport)
{
    // The crash and the display's loss reach the resumed program at once:
    // either end is clean (exit 0, no core), but only the crash saves a
    // report, and a loaded machine may let the loss win. So the program is
    // crashed afresh until the crash came first, a few times at the most.
    int saved = 0;
    for (int attempt = 0; attempt < 5 && saved == 0; ++attempt) {
        bench::XServer x;
        ASSERT_TRUE(x.Start());
        bench::Child running;
        const std::string state = m_home + "/fresh" + std::to_string(attempt) + "/.local/state";
        ASSERT_TRUE(StartProgram(&running, {"DISPLAY=" + x.Name(), "XDG_STATE_HOME=" + state}));
        const std::string splash = "DISPLAY=" + x.Name() + " xdotool search --onlyvisible --pid " +
                                   std::to_string(running.pid()) + " --name '^Sonaro$' >/dev/null 2>&1";
        ASSERT_TRUE(bench::WaitUntil([&] { return bench::Shell(splash) == 0; }));
        // Stopped, so that the crash comes first when it goes on without its server.
        running.Signal(SIGSTOP);
        x.Kill();
        running.Signal(SIGSEGV);
        running.Signal(SIGCONT);
        int code = -1;
        ASSERT_TRUE(running.Wait(&code));
        EXPECT_EQ(code, 0);
        int reports = 0;
        if (DIR* dir = opendir((state + "/Orvane/Sonaro").c_str())) {
            while (const dirent* entry = readdir(dir))
                reports += std::string(entry->d_name).rfind("crash-", 0) == 0;
            closedir(dir);
        }
        EXPECT_LE(reports, 1);
        saved = reports;
    }
    EXPECT_EQ(saved, 1);
}

TEST_F(ProgramTest, CrashWritesAReportTellsTheUserAndEndsWithZero)
{
    bench::Child running;
    ASSERT_TRUE(StartProgram(&running));
    ASSERT_TRUE(bench::WaitUntil([] { return bench::BusNameOwned(bus::kServiceName); }));
    running.Signal(SIGSEGV);

    // The same process, now showing the crash message.
    std::vector<std::string> windows;
    ASSERT_TRUE(bench::WaitUntil([&] { return !(windows = bench::WindowsTitled(kTitle, running.pid())).empty(); }));
    EXPECT_FALSE(bench::BusNameOwned(bus::kServiceName)) << "a new copy may start while the message is open";

    const std::string folder = m_home + "/state/Orvane/Sonaro";
    std::vector<std::string> reports;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (std::string(entry->d_name).rfind("crash-", 0) == 0)
                reports.emplace_back(entry->d_name);
        closedir(dir);
    }
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = bench::ReadFile(folder + "/" + reports[0]);
    EXPECT_NE(report.find("Signal:           11 SIGSEGV"), std::string::npos) << report;
    EXPECT_NE(report.find("Backtrace:\n"), std::string::npos) << report;
    EXPECT_NE(report.find("sonaro("), std::string::npos) << "frames name the program: " << report;

    ASSERT_TRUE(bench::PressReturnIn(windows[0]));
    int code = -1;
    ASSERT_TRUE(running.Wait(&code));
    EXPECT_EQ(code, 0);
}

} // namespace
