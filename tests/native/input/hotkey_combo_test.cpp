#include "core/input/hotkey_combo.h"

#include <gtest/gtest.h>

#include "core/input/virtual_keys.h"
#include "fakes.h"

namespace {

enum Keys { kNone = 0, kCtrl = 1, kAlt = 2, kShift = 4 };

constexpr int kAbsent = -1;

// Stored options (or absent: the caller's default applies) against the keys
// physically down.
struct ComboCase {
    int control, alt, shift; // stored values
    int defaults[3];
    int held;
    bool down;
};

void Store(const wchar_t* name, int value)
{
    if (value != kAbsent)
        fake::SetOption(name, static_cast<uint32_t>(value));
}

TEST(HotkeyCombo, ExactMatchOfOptionsAndKeys)
{
    const ComboCase cases[] = {
        // Empty store, the wheel's defaults: Ctrl and Alt, not Shift.
        {kAbsent, kAbsent, kAbsent, {1, 1, 0}, kCtrl | kAlt, true},
        {kAbsent, kAbsent, kAbsent, {1, 1, 0}, kCtrl | kAlt | kShift, false},
        {kAbsent, kAbsent, kAbsent, {1, 1, 0}, kCtrl, false},
        {kAbsent, kAbsent, kAbsent, {1, 1, 0}, kNone, false},
        // Empty store, the arrow keys' defaults: nothing held.
        {kAbsent, kAbsent, kAbsent, {0, 0, 0}, kNone, true},
        {kAbsent, kAbsent, kAbsent, {0, 0, 0}, kCtrl, false},
        // Stored values win over either caller's defaults; any nonzero is set.
        {1, 1, 0, {0, 0, 0}, kCtrl | kAlt, true},
        {1, 1, 0, {0, 0, 0}, kCtrl | kAlt | kShift, false},
        {0, 0, 0, {1, 1, 0}, kNone, true},
        {0, 0, 0, {1, 1, 0}, kShift, false},
        {2, 0, 2, {0, 0, 0}, kCtrl | kShift, true},
        {0, 0, 1, {1, 1, 0}, kShift, true},
        {0, 0, 1, {1, 1, 0}, kAlt | kShift, false},
        {1, 1, 1, {0, 0, 0}, kCtrl | kAlt | kShift, true},
        {1, 1, 1, {0, 0, 0}, kCtrl | kAlt, false},
    };
    for (const ComboCase& c : cases) {
        fake::ResetAll();
        Store(L"HotkeyControl", c.control);
        Store(L"HotkeyAlt", c.alt);
        Store(L"hotkeyshift", c.shift);
        if (c.held & kCtrl)
            fake::TheKeys().down.insert(vk::kControl);
        if (c.held & kAlt)
            fake::TheKeys().down.insert(vk::kMenu);
        if (c.held & kShift)
            fake::TheKeys().down.insert(vk::kShift);
        EXPECT_EQ(IsHotkeyComboDown(c.defaults[0], c.defaults[1], c.defaults[2]), c.down)
            << "stored " << c.control << c.alt << c.shift << " held " << c.held;
    }
}

// Six tests in order, each option read afresh with the caller's default, and
// a key queried only where its option makes it matter; the first failure stops.
TEST(HotkeyCombo, ReadsEachOptionAfreshInOrder)
{
    fake::ResetAll();
    fake::TheKeys().down = {vk::kControl, vk::kMenu};
    ASSERT_TRUE(IsHotkeyComboDown(1, 1, 0));
    const std::vector<fake::OptionRead> expected = {
        {L"HotkeyControl", 1}, {L"HotkeyAlt", 1}, {L"HotkeyShift", 0},
        {L"HotkeyControl", 1}, {L"HotkeyAlt", 1}, {L"HotkeyShift", 0}};
    ASSERT_EQ(fake::OptionReads().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fake::OptionReads()[i].name, expected[i].name) << i;
        EXPECT_EQ(fake::OptionReads()[i].defaultValue, expected[i].defaultValue) << i;
    }
    EXPECT_EQ(fake::TheKeys().queried, (std::vector<int>{vk::kControl, vk::kMenu, vk::kShift}));

    fake::ResetAll();
    fake::TheKeys().down = {vk::kMenu};
    EXPECT_FALSE(IsHotkeyComboDown(1, 1, 0));
    EXPECT_EQ(fake::OptionReads().size(), 1u) << "a missing Ctrl ends the evaluation";
    EXPECT_EQ(fake::TheKeys().queried, (std::vector<int>{vk::kControl}));
}

} // namespace
