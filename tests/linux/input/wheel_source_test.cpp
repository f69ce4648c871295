// The wheel and the arrow keys on the bench's private X screen, with real
// input sent by xdotool, through the platform's option store and the mixer on
// the bench's private sound server.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

// Qt before Xlib: Xlib's macros (None, KeyPress) would break Qt's enums.
#include "linux/volume/pulse_mixer.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/input/arrow_keys.h"
#include "core/volume/volume_control.h"
#include "linux/input/arrow_key_questions.h"
#include "core/input/key_state.h"
#include "core/input/virtual_keys.h"
#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "core/volume/volume_mixer.h"
#include "linux/input/evdev_source.h"
#include "linux/input/x11_wheel_source.h"

#include "bench.h"

namespace {

constexpr uint32_t Pair(uint32_t word) { return word | (word << 16); }

// Levels one step of 5 (the default ChangeStep) apart, from 50 %.
constexpr uint32_t kHalf = 32767;
constexpr uint32_t kHalfUp = 36043;
constexpr uint32_t kHalfUpUp = 39319;
constexpr uint32_t kHalfUpDown = 32766;
constexpr uint32_t kHalfUpUpDown = 36042;

bool Xdotool(const std::string& arguments)
{
    return bench::Shell("xdotool " + arguments) == 0;
}

bool WaitUntil(const std::function<bool()>& condition)
{
    return bench::WaitUntil(condition);
}

uint32_t SinkPair()
{
    uint32_t pair = 0;
    EXPECT_EQ(ReadDevicePair(VolumeDevice::First, &pair), kMixerNoError);
    return pair;
}

void SetSinkPair(uint32_t pair)
{
    ASSERT_EQ(WriteFirstDevicePair(pair), kMixerNoError);
    ASSERT_TRUE(WaitUntil([&] { return SinkPair() == pair; }));
}

void SetCombo(int control, int alt, int shift)
{
    WriteOptionBOOL(opt::kHotkeyControl, control);
    WriteOptionBOOL(opt::kHotkeyAlt, alt);
    WriteOptionBOOL(opt::kHotkeyShift, shift);
}

// Both cores kept busy for the object's life, so the source's thread comes
// late to its events, as on a loaded machine. A little below the others'
// priority, or the X server and xdotool would crawl.
class BusyMachine {
public:
    BusyMachine()
    {
        for (int i = 0; i < 2; ++i)
            m_threads.emplace_back([this] {
                setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyMachine()
    {
        m_stop = true;
        for (auto& thread : m_threads)
            thread.join();
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// Every raw event before this key press has been handled once the press
// shows in the keys down: the source's thread takes them in order. The way
// to know that an event did nothing, without waiting for a while. Shift,
// which no case here leaves held, so as to take no arrow's press.
void WaitForEarlierEvents()
{
    ASSERT_TRUE(Xdotool("keydown Shift_R"));
    ASSERT_TRUE(WaitUntil([] { return IsKeyDownNow(vk::kShift); }));
    ASSERT_TRUE(Xdotool("keyup Shift_R"));
    ASSERT_TRUE(WaitUntil([] { return !IsKeyDownNow(vk::kShift); }));
}

// Options in a folder of the suite's own, the mixer connected, the source
// running: the program's start, without its windows.
class InputBench : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(bench::MissingBench(), "");
        s_config = bench::MakeTempFolder();
        setenv("XDG_CONFIG_HOME", s_config.c_str(), 1);
        s_mixer = std::make_unique<PulseMixer>();
        ASSERT_TRUE(s_mixer->IsRunning());
    }
    static void TearDownTestSuite()
    {
        s_mixer.reset();
        bench::RemoveTree(s_config);
    }
    void SetUp() override
    {
        ASSERT_EQ(bench::MissingBench(), "");
        ASSERT_TRUE(s_mixer->WaitForSink(bench::kDeadlineMs));
    }

    static std::string s_config;
    static std::unique_ptr<PulseMixer> s_mixer;
};

std::string InputBench::s_config;
std::unique_ptr<PulseMixer> InputBench::s_mixer;

class WheelOnX11 : public InputBench {
protected:
    static void SetUpTestSuite()
    {
        InputBench::SetUpTestSuite();
        s_source = std::make_unique<X11WheelSource>();
        ASSERT_EQ(s_source->Start(), X11WheelStart::Running);
    }
    static void TearDownTestSuite()
    {
        s_source.reset();
        InputBench::TearDownTestSuite();
    }

    void SetUp() override
    {
        InputBench::SetUp();
        WriteOptionBOOL(opt::kTriggerMouseWheel, 1);
        WriteOptionBOOL(opt::kTriggerArrowKeys, 0);
        SetCombo(1, 1, 0);
        SetSinkPair(Pair(kHalf));
        // Nothing latched from an earlier test.
        IsKeyDownOrPressed(vk::kUp);
        IsKeyDownOrPressed(vk::kDown);
    }
    void TearDown() override
    {
        Xdotool("keyup Control_L Control_R Alt_L Alt_R Shift_L Shift_R ISO_Level3_Shift Up Down");
    }

    static std::unique_ptr<X11WheelSource> s_source;
};

std::unique_ptr<X11WheelSource> WheelOnX11::s_source;

TEST_F(WheelOnX11, CtrlAltNotchStepsBothChannelsEachWay)
{
    ASSERT_TRUE(Xdotool("keydown Control_L+Alt_L"));
    ASSERT_TRUE(Xdotool("click 4"));
    EXPECT_TRUE(WaitUntil([] { return SinkPair() == Pair(kHalfUp); })) << std::hex << SinkPair();
    ASSERT_TRUE(Xdotool("click 4"));
    EXPECT_TRUE(WaitUntil([] { return SinkPair() == Pair(kHalfUpUp); })) << std::hex << SinkPair();
    ASSERT_TRUE(Xdotool("click 5"));
    EXPECT_TRUE(WaitUntil([] { return SinkPair() == Pair(kHalfUpUpDown); })) << std::hex << SinkPair();
}

TEST_F(WheelOnX11, ExactCombinationOfOptionsAndHeldKeys)
{
    struct Case {
        const char* what;
        int control, alt, shift;
        const char* held; // xdotool keysyms joined by '+', or ""
        bool steps;
    };
    const Case cases[] = {
        {"Ctrl+Alt, right-hand keys", 1, 1, 0, "Control_R+Alt_R", true},
        {"Ctrl only", 1, 1, 0, "Control_L", false},
        {"Shift added", 1, 1, 0, "Control_L+Alt_L+Shift_L", false},
        {"AltGr is no Ctrl+Alt", 1, 1, 0, "ISO_Level3_Shift", false},
        {"Ctrl and AltGr is no Ctrl+Alt", 1, 1, 0, "Control_L+ISO_Level3_Shift", false},
        {"Ctrl option alone", 1, 0, 0, "Control_L", true},
        {"Ctrl and Shift options", 1, 0, 1, "Control_R+Shift_R", true},
        {"cleared options, nothing held", 0, 0, 0, "", true},
        {"cleared options, Alt held", 0, 0, 0, "Alt_L", false},
    };
    for (const Case& c : cases) {
        SetUp();
        SetCombo(c.control, c.alt, c.shift);
        const std::string held = c.held;
        if (!held.empty()) {
            ASSERT_TRUE(Xdotool("keydown " + held)) << c.what;
        }
        ASSERT_TRUE(Xdotool("click 4")) << c.what;
        if (!held.empty()) {
            ASSERT_TRUE(Xdotool("keyup " + held)) << c.what;
        }
        WaitForEarlierEvents();
        EXPECT_EQ(SinkPair(), Pair(c.steps ? kHalfUp : kHalf)) << c.what;
    }
}

TEST_F(WheelOnX11, HorizontalWheelAndTriggerOffGoOnWithoutAStep)
{
    ASSERT_TRUE(Xdotool("keydown Control_L+Alt_L"));
    ASSERT_TRUE(Xdotool("click 6"));
    ASSERT_TRUE(Xdotool("click 7"));
    WriteOptionBOOL(opt::kTriggerMouseWheel, 0);
    ASSERT_TRUE(Xdotool("click 4"));
    WaitForEarlierEvents();
    EXPECT_EQ(SinkPair(), Pair(kHalf));
}

// A client that holds active pointer and keyboard grabs and counts what it
// gets of them.
class GrabbingClient {
public:
    GrabbingClient() : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        const Window root = DefaultRootWindow(m_display);
        m_window = XCreateSimpleWindow(m_display, root, 0, 0, 200, 200, 0, 0, 0);
        XSelectInput(m_display, m_window, StructureNotifyMask | ButtonPressMask | KeyPressMask);
        XMapWindow(m_display, m_window);
        XEvent event;
        while (XWindowEvent(m_display, m_window, StructureNotifyMask, &event), event.type != MapNotify) {
        }
        m_grabbed = XGrabPointer(m_display, m_window, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                                 None, CurrentTime) == GrabSuccess &&
                    XGrabKeyboard(m_display, m_window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        XSync(m_display, False);
    }
    ~GrabbingClient()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    GrabbingClient(const GrabbingClient&) = delete;
    GrabbingClient& operator=(const GrabbingClient&) = delete;

    bool Grabbed() const { return m_grabbed; }
    // Reads what has arrived and tells whether the button (or key) came.
    bool GotButton(unsigned button)
    {
        Take();
        for (unsigned b : m_buttons) {
            if (b == button)
                return true;
        }
        return false;
    }
    bool GotKey(KeySym sym)
    {
        Take();
        const KeyCode keycode = XKeysymToKeycode(m_display, sym);
        for (unsigned k : m_keycodes) {
            if (k == keycode)
                return true;
        }
        return false;
    }

private:
    void Take()
    {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == ButtonPress)
                m_buttons.push_back(event.xbutton.button);
            else if (event.type == KeyPress)
                m_keycodes.push_back(event.xkey.keycode);
        }
    }

    Display* m_display;
    Window m_window = 0;
    bool m_grabbed = false;
    std::vector<unsigned> m_buttons;
    std::vector<unsigned> m_keycodes;
};

TEST_F(WheelOnX11, DuringAnotherClientsGrabEventsStepAndStillReachIt)
{
    GrabbingClient client;
    ASSERT_TRUE(client.Grabbed());
    ASSERT_TRUE(Xdotool("keydown Control_L+Alt_L"));
    ASSERT_TRUE(Xdotool("click 4"));
    EXPECT_TRUE(WaitUntil([] { return SinkPair() == Pair(kHalfUp); })) << std::hex << SinkPair();
    EXPECT_TRUE(WaitUntil([&] { return client.GotButton(4); }));

    ASSERT_TRUE(Xdotool("keyup Control_L+Alt_L"));
    ASSERT_TRUE(Xdotool("key Down"));
    EXPECT_TRUE(WaitUntil([] { return IsKeyDownOrPressed(vk::kDown); })) << "the press is seen";
    EXPECT_TRUE(WaitUntil([&] { return client.GotKey(XK_Down); })) << "and not taken";
}

// Moves Control_L from its keycode to F12's for as long as it lives.
class ControlOnAnotherKey {
public:
    ControlOnAnotherKey() : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        m_control = XKeysymToKeycode(m_display, XK_Control_L);
        m_spare = XKeysymToKeycode(m_display, XK_F12);
        if (m_control == 0 || m_spare == 0)
            return;
        Map(m_control, NoSymbol);
        Map(m_spare, XK_Control_L);
        m_moved = true;
    }
    ~ControlOnAnotherKey()
    {
        if (m_moved) {
            Map(m_spare, XK_F12);
            Map(m_control, XK_Control_L);
        }
        if (m_display)
            XCloseDisplay(m_display);
    }
    ControlOnAnotherKey(const ControlOnAnotherKey&) = delete;
    ControlOnAnotherKey& operator=(const ControlOnAnotherKey&) = delete;

    bool Moved() const { return m_moved; }

private:
    void Map(KeyCode keycode, KeySym sym)
    {
        XChangeKeyboardMapping(m_display, keycode, 1, &sym, 1);
        XSync(m_display, False);
    }

    Display* m_display;
    KeyCode m_control = 0;
    KeyCode m_spare = 0;
    bool m_moved = false;
};

// xdotool presses a keysym on the keycode that carries it now, so after the
// move only a source that read the new mapping sees Ctrl.
TEST_F(WheelOnX11, KeyboardMappingChangeIsFollowed)
{
    EXPECT_FALSE(IsKeyDownNow(vk::kControl)) << "the keycode table is loaded before the change";
    ControlOnAnotherKey moved;
    ASSERT_TRUE(moved.Moved());
    ASSERT_TRUE(Xdotool("keydown Control_L+Alt_L"));
    ASSERT_TRUE(Xdotool("click 4"));
    ASSERT_TRUE(Xdotool("keyup Control_L+Alt_L"));
    WaitForEarlierEvents();
    EXPECT_EQ(SinkPair(), Pair(kHalfUp));
}

// Notches whose Ctrl+Alt went down and up around them within a millisecond
// step, and notches just before the combination do not, however late the
// source's thread comes to them: the keys count as they were at the notch.
TEST_F(WheelOnX11, QuickAndReversedChordsOnABusyMachine)
{
    // The level ten steps up from silence, by the program's own arithmetic.
    SetSinkPair(0);
    for (int i = 0; i < 10; ++i)
        StepVolume(true);
    const uint32_t tenUp = SinkPair();
    ASSERT_NE(tenUp, 0u);

    BusyMachine busy;
    std::string quick;
    std::string reversed;
    for (int i = 0; i < 10; ++i) {
        quick += " keydown --delay 0 Control_L+Alt_L click --delay 0 4 keyup --delay 0 Control_L+Alt_L";
        reversed += " click --delay 0 4 keydown --delay 0 Control_L+Alt_L keyup --delay 0 Control_L+Alt_L";
    }
    int quickSteps = 0;
    int reversedSteps = 0;
    for (int round = 0; round < 30; ++round) {
        SetSinkPair(0);
        ASSERT_TRUE(Xdotool(quick));
        WaitForEarlierEvents();
        quickSteps += SinkPair() == tenUp ? 10 : 0;
        ASSERT_TRUE(Xdotool(reversed));
        WaitForEarlierEvents();
        reversedSteps += SinkPair() == tenUp ? 0 : 10;
    }
    EXPECT_EQ(quickSteps, 300) << "quick Ctrl+Alt notches that stepped";
    EXPECT_EQ(reversedSteps, 0) << "notches before Ctrl+Alt that stepped";
}

class ArrowKeysOnX11 : public WheelOnX11 {
protected:
    void SetUp() override
    {
        WheelOnX11::SetUp();
        WriteOptionBOOL(opt::kTriggerArrowKeys, 1);
        SetCombo(1, 1, 0); // as the settings dialog writes them
        g_lastUpTick = 0;
        g_lastDownTick = 0;
    }
    static void Poll() { PollArrowKeysWith(ArrowKeyQuestionsOfThisDesktop()); }
    // The program's 100 ms timer, run faster: the throttle is the arrow
    // keys' own and must hold whatever the timer.
    static bool PollUntil(uint32_t pair)
    {
        return WaitUntil([pair] {
            Poll();
            return SinkPair() == pair;
        });
    }
};

// The program's tick on a thread of its own, every 100 ms as its timer.
class Ticker {
public:
    Ticker()
        : m_thread([this] {
              while (!m_stop.load()) {
                  PollArrowKeysWith(ArrowKeyQuestionsOfThisDesktop());
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
          })
    {
    }
    ~Ticker()
    {
        m_stop = true;
        m_thread.join();
    }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// People hold the combination first, press the arrow for a tap or up to a
// second, and let the combination go last; xdotool's "key" sends a whole
// chord within a millisecond. Each counts with the keys held at the press,
// however late the tick comes; a key pressed outside the combination never.
TEST_F(ArrowKeysOnX11, ChordsAsPeopleTypeThemOnABusyMachine)
{
    // The levels 0..20 steps up from silence, by the program's arithmetic.
    std::vector<uint32_t> levels;
    SetSinkPair(0);
    levels.push_back(SinkPair());
    for (int i = 0; i < 20; ++i) {
        StepVolume(true);
        levels.push_back(SinkPair());
    }
    auto stepsTaken = [&] {
        const uint32_t now = SinkPair();
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i] == now)
                return static_cast<int>(i);
        return -1;
    };
    struct Case {
        const char* what;
        const char* keys; // xdotool commands
        int fewest, most; // steps
    };
    const Case cases[] = {
        {"a tap in a held chord", "keydown Control_L+Alt_L sleep 0.1 keydown Up sleep 0.05 keyup Up sleep 0.1 keyup Control_L+Alt_L", 1, 1},
        {"a press of 150 ms", "keydown Control_L+Alt_L sleep 0.1 keydown Up sleep 0.15 keyup Up sleep 0.1 keyup Control_L+Alt_L", 1, 2},
        {"a press of 400 ms", "keydown Control_L+Alt_L sleep 0.1 keydown Up sleep 0.4 keyup Up sleep 0.1 keyup Control_L+Alt_L", 1, 5},
        {"held for a second", "keydown Control_R+Alt_R sleep 0.1 keydown Up sleep 1 keyup Up sleep 0.1 keyup Control_R+Alt_R", 3, 11},
        {"the whole chord at once", "key Control_L+Alt_L+Up", 1, 1},
        {"no combination", "keydown Up sleep 0.15 keyup Up", 0, 0},
        {"the combination only after the key", "keydown Up sleep 0.05 keyup Up keydown Control_L+Alt_L sleep 0.15 keyup Control_L+Alt_L", 0, 0},
        {"Shift too", "keydown Control_L+Alt_L+Shift_L sleep 0.1 keydown Up sleep 0.15 keyup Up keyup Control_L+Alt_L+Shift_L", 0, 0},
    };
    BusyMachine busy;
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            SetSinkPair(0);
            {
                Ticker tick;
                ASSERT_TRUE(Xdotool(c.keys)) << c.what;
                WaitForEarlierEvents();
                // Two more ticks: a press the last tick has not come to yet.
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
            const int steps = stepsTaken();
            EXPECT_GE(steps, c.fewest) << c.what;
            EXPECT_LE(steps, c.most) << c.what;
        }
    }
}

TEST_F(ArrowKeysOnX11, ATapBetweenTwoTicksStepsOnce)
{
    ASSERT_TRUE(Xdotool("key Control_L+Alt_L+Up"));
    EXPECT_TRUE(PollUntil(Pair(kHalfUp))) << std::hex << SinkPair();
    // Had the tap stepped twice, Down would land on kHalfUp, not below it.
    ASSERT_TRUE(Xdotool("key Control_L+Alt_L+Down"));
    EXPECT_TRUE(PollUntil(Pair(kHalfUpDown))) << std::hex << SinkPair();
}

TEST_F(ArrowKeysOnX11, HeldKeyStepsAtMostOncePer100Ms)
{
    ASSERT_TRUE(Xdotool("keydown Control_L+Alt_L"));
    ASSERT_TRUE(Xdotool("keydown Up"));
    std::vector<uint32_t> acceptedAt;
    std::vector<uint32_t> levels;
    uint32_t last = g_lastUpTick;
    ASSERT_TRUE(WaitUntil([&] {
        Poll();
        if (g_lastUpTick != last) {
            last = g_lastUpTick;
            acceptedAt.push_back(last);
            levels.push_back(SinkPair() & 0xFFFFu);
        }
        return acceptedAt.size() == 4;
    }));
    ASSERT_TRUE(Xdotool("keyup Up"));
    for (size_t i = 1; i < acceptedAt.size(); ++i) {
        EXPECT_GT(acceptedAt[i] - acceptedAt[i - 1], 100u);
        EXPECT_GT(levels[i], levels[i - 1]);
    }
}

// Why a virtual input device may not be made here, or empty when it may: a
// kernel device is seen by every session on the machine, so one that holds
// Ctrl+Alt and turns the wheel is made only inside the bench and only where
// no process reads input devices at all (a machine without a desktop, as in
// CI). A process whose descriptors cannot be seen might be one.
std::string WhyNoPrivateInput()
{
    if (!bench::MissingBench().empty())
        return "not inside tools/linuxbench.sh";
    if (access("/proc/1/fd", R_OK | X_OK) != 0)
        return "the machine's processes cannot be checked for input readers";
    DIR* processes = opendir("/proc");
    if (!processes)
        return "/proc cannot be read";
    std::string reader;
    while (const dirent* process = readdir(processes)) {
        const std::string pid = process->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos || std::stoi(pid) == getpid())
            continue;
        const std::string fds = "/proc/" + pid + "/fd";
        DIR* descriptors = opendir(fds.c_str());
        if (!descriptors) {
            if (errno == ENOENT)
                continue; // ended meanwhile
            reader = "process " + pid + " cannot be checked";
            break;
        }
        while (const dirent* fd = readdir(descriptors)) {
            char target[256] = {};
            if (readlink((fds + "/" + fd->d_name).c_str(), target, sizeof(target) - 1) > 0 &&
                std::strncmp(target, "/dev/input/", 11) == 0) {
                reader = "process " + pid + " reads " + target + " (a desktop session)";
                break;
            }
        }
        closedir(descriptors);
        if (!reader.empty())
            break;
    }
    closedir(processes);
    return reader;
}

// The kernel's side, where the machine lets a test make a virtual device
// privately: a keyboard-and-wheel device holds Ctrl+Alt and turns one notch.
// Elsewhere the reader's tests with recorded events stand in for this.
class EvdevOnUinput : public InputBench {};

TEST_F(EvdevOnUinput, VirtualDeviceNotchStepsTheSink)
{
    const std::string refusal = WhyNoPrivateInput();
    if (!refusal.empty())
        GTEST_SKIP() << "no virtual input device: " << refusal;
    const int probe = open("/dev/uinput", O_RDWR | O_CLOEXEC);
    if (probe < 0)
        GTEST_SKIP() << "/dev/uinput cannot be opened here";
    close(probe);
    WriteOptionBOOL(opt::kTriggerMouseWheel, 1);
    SetCombo(1, 1, 0);
    SetSinkPair(Pair(kHalf));

    libevdev* device = libevdev_new();
    libevdev_set_name(device, "Sonaro test wheel");
    libevdev_enable_event_code(device, EV_REL, REL_WHEEL, nullptr);
    libevdev_enable_event_code(device, EV_KEY, BTN_LEFT, nullptr);
    libevdev_enable_event_code(device, EV_KEY, KEY_LEFTCTRL, nullptr);
    libevdev_enable_event_code(device, EV_KEY, KEY_LEFTALT, nullptr);
    libevdev_uinput* uinput = nullptr;
    const int created = libevdev_uinput_create_from_device(device, LIBEVDEV_UINPUT_OPEN_MANAGED, &uinput);
    libevdev_free(device);
    ASSERT_EQ(created, 0);
    const char* node = libevdev_uinput_get_devnode(uinput);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(WaitUntil([node] { return access(node, R_OK) == 0; }));
    // The source reads a folder holding this device alone, never the
    // machine's own keyboards and mice.
    const std::string folder = bench::MakeTempFolder();
    ASSERT_EQ(symlink(node, (folder + "/event0").c_str()), 0);
    EvdevSource source;
    ASSERT_EQ(source.Start(folder.c_str()), EvdevStart::Running);

    auto send = [uinput](unsigned type, unsigned code, int value) {
        libevdev_uinput_write_event(uinput, type, code, value);
        libevdev_uinput_write_event(uinput, EV_SYN, SYN_REPORT, 0);
    };
    send(EV_KEY, KEY_LEFTCTRL, 1);
    send(EV_KEY, KEY_LEFTALT, 1);
    send(EV_REL, REL_WHEEL, 1);
    EXPECT_TRUE(WaitUntil([] { return SinkPair() == Pair(kHalfUp); })) << std::hex << SinkPair();
    send(EV_KEY, KEY_LEFTALT, 0);
    send(EV_KEY, KEY_LEFTCTRL, 0);
    source.Stop();
    libevdev_uinput_destroy(uinput);
    bench::RemoveTree(folder);
}

} // namespace
