// The parts of the Linux input that need no server: which X keycodes count
// as which key, which source a session gets, and the evdev reader fed with
// recorded events through pipes (the same code reads the kernel's devices).
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <vector>

#include "core/input/key_state.h"
#include "core/input/virtual_keys.h"
#include "linux/input/key_events.h"
#include "linux/input/evdev_reader.h"
#include "linux/input/evdev_source.h"
#include "linux/input/key_source.h"
#include "linux/input/wheel_source.h"
#include "linux/input/x11_key_table.h"

namespace {

// ---- Keycodes from keysyms ----

bool Has(const KeycodeSet& set, int keycode)
{
    return (set.words[keycode / 64] >> (keycode % 64)) & 1u;
}

TEST(X11KeyTable, PlainSymbolOfTheFirstGroupNamesTheKey)
{
    // Four keysyms per keycode, as a German layout on the usual keycodes
    // has them, plus the modifier-only keycodes that carry Alt_L on level 2.
    constexpr int kMin = 8;
    constexpr int kPer = 4;
    std::vector<KeySym> syms((255 - kMin + 1) * kPer, NoSymbol);
    auto map = [&](int keycode, KeySym level1, KeySym level2) {
        syms[(keycode - kMin) * kPer] = level1;
        syms[(keycode - kMin) * kPer + 1] = level2;
    };
    map(37, XK_Control_L, NoSymbol);
    map(105, XK_Control_R, NoSymbol);
    map(64, XK_Alt_L, XK_Meta_L);
    map(108, XK_ISO_Level3_Shift, XK_Multi_key); // AltGr
    map(204, NoSymbol, XK_Alt_L);
    map(50, XK_Shift_L, NoSymbol);
    map(62, XK_Shift_R, NoSymbol);
    map(111, XK_Up, NoSymbol);
    map(116, XK_Down, NoSymbol);
    map(80, XK_KP_Up, XK_KP_8);
    map(133, XK_Meta_L, NoSymbol); // a Windows key made Meta
    map(66, XK_Control_L, NoSymbol); // Caps Lock made a Ctrl

    const KeyTable table = BuildKeyTable(kMin, 255, syms.data(), kPer);
    struct Case {
        TrackedKey key;
        std::vector<int> keycodes;
    };
    const Case cases[] = {
        {TrackedKey::Control, {37, 66, 105}}, {TrackedKey::Alt, {64}},  {TrackedKey::Shift, {50, 62}},
        {TrackedKey::Up, {111}},              {TrackedKey::Down, {116}},
    };
    for (const Case& c : cases) {
        std::vector<int> found;
        for (int keycode = 0; keycode < 256; ++keycode) {
            if (Has(KeycodesOf(table, c.key), keycode))
                found.push_back(keycode);
        }
        EXPECT_EQ(found, c.keycodes) << "tracked key " << static_cast<int>(c.key);
    }
}

TEST(X11KeyTable, KeymapBitsMatchTheirKeycodes)
{
    constexpr int kMin = 8;
    std::vector<KeySym> syms(255 - kMin + 1, NoSymbol);
    syms[105 - kMin] = XK_Control_R;
    syms[255 - kMin] = XK_Control_L; // the last keycode of all
    const KeyTable table = BuildKeyTable(kMin, 255, syms.data(), 1);
    const KeycodeSet& control = KeycodesOf(table, TrackedKey::Control);

    char keymap[32] = {};
    EXPECT_FALSE(AnyKeycodeDown(control, keymap));
    keymap[104 / 8] = static_cast<char>(1u << (104 % 8)); // the neighbour only
    EXPECT_FALSE(AnyKeycodeDown(control, keymap));
    keymap[105 / 8] |= static_cast<char>(1u << (105 % 8));
    EXPECT_TRUE(AnyKeycodeDown(control, keymap));
    char lastOnly[32] = {};
    lastOnly[31] = static_cast<char>(0x80);
    EXPECT_TRUE(AnyKeycodeDown(control, lastOnly));
    EXPECT_FALSE(AnyKeycodeDown(KeycodesOf(table, TrackedKey::Alt), lastOnly));
}

TEST(X11KeyTable, NoMappingGivesNoKeys)
{
    const KeyTable table = BuildKeyTable(8, 255, nullptr, 0);
    char all[32];
    std::memset(all, 0xFF, sizeof all);
    EXPECT_FALSE(AnyKeycodeDown(KeycodesOf(table, TrackedKey::Control), all));
}

// ---- Which source ----

TEST(WheelSourceChoice, SessionTypeThenWaylandSocketThenDisplay)
{
    struct Case {
        const char* sessionType;
        const char* waylandDisplay;
        const char* display;
        WheelSourceKind kind;
    };
    const Case cases[] = {
        {"x11", nullptr, ":0", WheelSourceKind::XInput},
        {"x11", "wayland-0", ":0", WheelSourceKind::XInput},
        {"wayland", "wayland-0", ":0", WheelSourceKind::Evdev}, // XWayland's display is no help
        {"wayland", nullptr, nullptr, WheelSourceKind::Evdev},
        {nullptr, "wayland-0", ":1", WheelSourceKind::Evdev},
        {"", "", ":0", WheelSourceKind::XInput},
        {"tty", nullptr, ":0", WheelSourceKind::XInput},
        {nullptr, nullptr, ":0", WheelSourceKind::XInput},
        {nullptr, nullptr, nullptr, WheelSourceKind::Evdev},
        {"", "", "", WheelSourceKind::Evdev},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseWheelSource(c.sessionType, c.waylandDisplay, c.display), c.kind)
            << (c.sessionType ? c.sessionType : "(unset)") << " / " << (c.waylandDisplay ? c.waylandDisplay : "(unset)")
            << " / " << (c.display ? c.display : "(unset)");
    }
}

TEST(WheelSourceChoice, EveryErrorHasAMessageInBothLanguages)
{
    for (WheelSourceError error : {WheelSourceError::NoInputAccess, WheelSourceError::NoInputDevices}) {
        for (TextLanguage language : {TextLanguage::English, TextLanguage::German}) {
            const std::wstring text = WheelSourceMessage(error, language);
            EXPECT_NE(text.find(L"sonaro --step up"), std::wstring::npos);
        }
    }
    // The group said honestly: the key binding first, then what the group
    // grants, and only then how to join it; nothing pretends it is harmless.
    const struct {
        TextLanguage language;
        const wchar_t* grants;
    } honest[] = {{TextLanguage::English, L"every keystroke"}, {TextLanguage::German, L"jeden Tastendruck"}};
    for (const auto& h : honest) {
        const std::wstring text = WheelSourceMessage(WheelSourceError::NoInputAccess, h.language);
        const size_t binding = text.find(L"sonaro --step up");
        const size_t grants = text.find(h.grants);
        const size_t join = text.find(L"usermod -aG input");
        ASSERT_NE(grants, std::wstring::npos);
        ASSERT_NE(join, std::wstring::npos);
        EXPECT_LT(binding, grants);
        EXPECT_LT(grants, join);
        for (const wchar_t* soothing : {L"read only", L"read-only", L"only read", L"nur lesen", L"nur gelesen"})
            EXPECT_EQ(text.find(soothing), std::wstring::npos) << soothing;
    }
    EXPECT_STREQ(WheelSourceMessage(WheelSourceError::NoError, TextLanguage::German), L"");
}

// ---- The evdev reader ----

struct WheelSeen {
    int delta;
    bool control, alt, shift;
    bool operator==(const WheelSeen& o) const
    {
        return delta == o.delta && control == o.control && alt == o.alt && shift == o.shift;
    }
};

std::vector<WheelSeen>& Seen()
{
    static std::vector<WheelSeen> seen;
    return seen;
}

// What the trigger rule gets with the event.
void RecordWheel(uint16_t delta, const ComboKeys& held)
{
    Seen().push_back({static_cast<int16_t>(delta), held.control, held.alt, held.shift});
}

struct Record {
    uint16_t type;
    uint16_t code;
    int32_t value;
};

class EvdevReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        Seen().clear();
        ClearKeyEvents();
        SelectKeySource(KeySource::Events);
        m_inputs.onWheel = RecordWheel;
        m_keyboard = AddDevice({false, false, true});
        m_mouse = AddDevice({true, true, false});
    }
    void TearDown() override { SelectKeySource(KeySource::X11Keymap); }

    // A device whose records come through a pipe; returns its index.
    size_t AddDevice(EvdevCaps caps)
    {
        int fds[2];
        EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
        auto device = std::make_unique<EvdevDevice>();
        device->fd.reset(fds[0]);
        device->caps = caps;
        m_inputs.devices.push_back(std::move(device));
        m_writers.emplace_back(fds[1]);
        return m_inputs.devices.size() - 1;
    }
    EvdevDevice& Device(size_t index) { return *m_inputs.devices[index]; }

    void WriteBytes(size_t device, const void* bytes, size_t size)
    {
        ASSERT_EQ(write(m_writers[device].get(), bytes, size), static_cast<ssize_t>(size));
    }
    // Writes the records, each report closed by SYN_REPORT as the kernel
    // does, and lets the reader take what the device has.
    EvdevRead Feed(size_t device, std::initializer_list<Record> records)
    {
        for (const Record& r : records) {
            input_event event{};
            event.type = r.type;
            event.code = r.code;
            event.value = r.value;
            WriteBytes(device, &event, sizeof event);
            if (r.type != EV_SYN) {
                input_event report{};
                report.type = EV_SYN;
                report.code = SYN_REPORT;
                WriteBytes(device, &report, sizeof report);
            }
        }
        return ReadDeviceEvents(m_inputs, Device(device));
    }
    // One notch as a mouse with both axes reports it.
    void Notch(int direction) { Feed(m_mouse, {{EV_REL, REL_WHEEL, direction}, {EV_REL, REL_WHEEL_HI_RES, 120 * direction}}); }

    EvdevInputs m_inputs;
    std::vector<UniqueFd> m_writers;
    size_t m_keyboard = 0;
    size_t m_mouse = 0;
};

TEST_F(EvdevReader, NotchesCarryTheKeysHeldOnAnyKeyboard)
{
    const size_t second = AddDevice({false, false, true});
    Feed(m_keyboard, {{EV_MSC, MSC_SCAN, 0x1d}, {EV_KEY, KEY_LEFTCTRL, 1}});
    Feed(second, {{EV_KEY, KEY_RIGHTALT, 1}});
    Notch(1);
    Notch(-1);
    Feed(m_keyboard, {{EV_KEY, KEY_LEFTCTRL, 2}, {EV_KEY, KEY_LEFTSHIFT, 1}});
    Notch(1);
    // Ctrl let go on one keyboard while the other holds its right Ctrl.
    Feed(second, {{EV_KEY, KEY_RIGHTCTRL, 1}});
    Feed(m_keyboard, {{EV_KEY, KEY_LEFTCTRL, 0}, {EV_KEY, KEY_LEFTSHIFT, 0}});
    Notch(-1);
    Feed(second, {{EV_KEY, KEY_RIGHTCTRL, 0}, {EV_KEY, KEY_RIGHTALT, 0}});
    Notch(1);

    const std::vector<WheelSeen> expected = {
        {120, true, true, false}, {-120, true, true, false}, {120, true, true, true},
        {-120, true, true, false}, {120, false, false, false},
    };
    EXPECT_EQ(Seen(), expected);
}

TEST_F(EvdevReader, FineWheelAloneStepsOncePerNotchWorthInEitherDirection)
{
    const size_t fine = AddDevice({false, true, false});
    struct Case {
        int value;
        int steps; // +1 / -1 / 0 after this record
    };
    const Case cases[] = {
        {60, 0}, {60, 1},    // two halves make a notch
        {200, 1},            // a fast turn: one step, 80 kept
        {40, 1},             // 80 + 40
        {-30, 0}, {-90, -1}, // a reversal starts afresh
        {0, 0},   {-119, 0}, {1, 0}, {-120, -1},
    };
    for (const Case& c : cases) {
        Seen().clear();
        Feed(fine, {{EV_REL, REL_WHEEL_HI_RES, c.value}});
        const int steps = Seen().empty() ? 0 : Seen()[0].delta / 120;
        EXPECT_EQ(steps, c.steps) << "after " << c.value;
        EXPECT_LE(Seen().size(), 1u);
    }
    // A horizontal wheel never steps.
    Seen().clear();
    Feed(m_mouse, {{EV_REL, REL_HWHEEL, 1}, {EV_REL, REL_HWHEEL_HI_RES, 120}});
    Feed(fine, {{EV_REL, REL_HWHEEL_HI_RES, 240}});
    EXPECT_TRUE(Seen().empty());
}

TEST_F(EvdevReader, ArrowPressesAreLatchedUntilAsked)
{
    Feed(m_keyboard, {{EV_KEY, KEY_UP, 1}, {EV_KEY, KEY_UP, 0}});
    EXPECT_FALSE(IsKeyDownNow(vk::kUp));
    EXPECT_TRUE(IsKeyDownOrPressed(vk::kUp)) << "pressed since the last question";
    EXPECT_FALSE(IsKeyDownOrPressed(vk::kUp)) << "asked once";

    Feed(m_keyboard, {{EV_KEY, KEY_DOWN, 1}, {EV_KEY, KEY_DOWN, 2}});
    EXPECT_TRUE(IsKeyDownOrPressed(vk::kDown));
    EXPECT_TRUE(IsKeyDownOrPressed(vk::kDown)) << "held";
    EXPECT_FALSE(IsKeyDownOrPressed(vk::kUp));
    Feed(m_keyboard, {{EV_KEY, KEY_DOWN, 0}});
    EXPECT_FALSE(IsKeyDownOrPressed(vk::kDown)) << "autorepeat is no new press";
}

TEST_F(EvdevReader, DroppedEventsAreSkippedUpToTheNextReport)
{
    Feed(m_keyboard, {{EV_KEY, KEY_LEFTCTRL, 1}});
    input_event dropped{};
    dropped.type = EV_SYN;
    dropped.code = SYN_DROPPED;
    WriteBytes(m_mouse, &dropped, sizeof dropped);
    input_event wheel{};
    wheel.type = EV_REL;
    wheel.code = REL_WHEEL;
    wheel.value = 1;
    WriteBytes(m_mouse, &wheel, sizeof wheel); // half a report, lost
    Feed(m_mouse, {{EV_SYN, SYN_REPORT, 0}});
    EXPECT_TRUE(Seen().empty());
    Notch(1);
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_TRUE(Seen()[0].control);
}

// A keyboard's and a mouse's records read late, device by device, the wheel's
// first as the source's thread reads them: each notch still counts with the
// keys as they were at its time, whichever device was read first.
TEST_F(EvdevReader, DevicesRecordsAreTakenInTheOrderOfTheirTimes)
{
    auto put = [&](size_t device, long usec, uint16_t type, uint16_t code, int32_t value) {
        input_event event{};
        event.time.tv_sec = 100;
        event.time.tv_usec = usec;
        event.type = type;
        event.code = code;
        event.value = value;
        WriteBytes(device, &event, sizeof event);
        input_event report = event;
        report.type = EV_SYN;
        report.code = SYN_REPORT;
        report.value = 0;
        WriteBytes(device, &report, sizeof report);
    };
    // A quick chord around a notch, then a notch just before the chord.
    put(m_keyboard, 10, EV_KEY, KEY_LEFTCTRL, 1);
    put(m_keyboard, 11, EV_KEY, KEY_LEFTALT, 1);
    put(m_mouse, 12, EV_REL, REL_WHEEL, 1);
    put(m_keyboard, 13, EV_KEY, KEY_LEFTALT, 0);
    put(m_keyboard, 14, EV_KEY, KEY_LEFTCTRL, 0);
    put(m_mouse, 20, EV_REL, REL_WHEEL, -1);
    put(m_keyboard, 21, EV_KEY, KEY_LEFTCTRL, 1);
    put(m_keyboard, 22, EV_KEY, KEY_LEFTALT, 1);
    put(m_keyboard, 23, EV_KEY, KEY_UP, 1);
    std::vector<TimedEvent> events;
    ASSERT_EQ(ReadDeviceRecords(Device(m_mouse), &events), EvdevRead::Drained);
    ASSERT_EQ(ReadDeviceRecords(Device(m_keyboard), &events), EvdevRead::Drained);
    HandleInOrder(m_inputs, &events);
    const std::vector<WheelSeen> expected = {{120, true, true, false}, {-120, false, false, false}};
    EXPECT_EQ(Seen(), expected);
    // The arrow's press carries the combination it was pressed with.
    const uint32_t ctrlAlt = TrackedBit(TrackedKey::Control) | TrackedBit(TrackedKey::Alt);
    EXPECT_EQ(TakeArrowStates(TrackedKey::Up), uint32_t{1} << ModifierState(ctrlAlt));
}

TEST_F(EvdevReader, RecordSplitAcrossReadsAndDeviceGone)
{
    input_event wheel{};
    wheel.type = EV_REL;
    wheel.code = REL_WHEEL;
    wheel.value = -1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&wheel);
    WriteBytes(m_mouse, bytes, 5);
    EXPECT_EQ(ReadDeviceEvents(m_inputs, Device(m_mouse)), EvdevRead::Drained);
    EXPECT_TRUE(Seen().empty());
    WriteBytes(m_mouse, bytes + 5, sizeof wheel - 5);
    EXPECT_EQ(ReadDeviceEvents(m_inputs, Device(m_mouse)), EvdevRead::Drained);
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Seen()[0].delta, -120);

    m_writers[m_mouse].reset(); // unplugged
    EXPECT_EQ(ReadDeviceEvents(m_inputs, Device(m_mouse)), EvdevRead::Gone);
}

// Without any evdev node the source still runs (devices may be plugged in
// later) and stops cleanly; a folder that is not there is an error.
TEST(EvdevSource, FolderWithoutDevicesRunsAndStops)
{
    EvdevSource source;
    EXPECT_EQ(source.Start("/nonexistent/sonaro-input"), EvdevStart::NoDevices);

    char folder[] = "/tmp/sonaro-evdev-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::ofstream(std::string(folder) + "/event0") << "not a device";
    EXPECT_EQ(source.Start(folder), EvdevStart::Running);
    EXPECT_EQ(source.Start(folder), EvdevStart::Running) << "a second start changes nothing";
    // Hot-plug wakes the thread, which looks and finds nothing to read.
    std::ofstream(std::string(folder) + "/event1") << "nor this";
    source.Stop();
    source.Stop();
    std::filesystem::remove_all(folder);
}

} // namespace
