// Sonaro.exe against what a real machine throws at it: options of the wrong
// type or size, extreme values, an oversized autostart entry, an output device
// that fails, and ten starts at once. Every case ends with the program still
// running as documented, or ended with its documented exit code.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sonaro_process.h"
#include "support/process_counts.h"
#include "support/simulated_device.h"
#include "windows/resources/resource_ids.h"
#include "windows/resources/ui_ids.h"
#include "windows/outside/store_key.h"

using namespace e2e;

namespace {

constexpr uint16_t kHalfWord = 32767; // a level of 49.999237
constexpr uint16_t kHalfPlusStep = 36043; // one default step (5) up from there
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

constexpr uint32_t Pair(uint32_t word)
{
    return word | (word << 16);
}

// Every option the program reads, under the names it reads them by.
const wchar_t* const kOptionNames[] = {
    L"TriggerMouseWheel", L"TriggerMousewheel", L"TriggerArrowKeys", L"TriggerPageUpDownKeys",
    L"HotkeyControl", L"HotkeyAlt", L"HotkeyShift", L"ChangeStep",
    L"ShowTrailerWnd", L"ShowTrailerMS", L"KeepTrailerWindow",
};

std::wstring StoreKey()
{
    wchar_t key[160];
    BuildStoreKeyPath(key, 160, L"Sonaro");
    return key;
}

void StoreRaw(const wchar_t* key, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(handle, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(handle);
}

void StoreDword(const wchar_t* name, DWORD value)
{
    StoreRaw(StoreKey().c_str(), name, REG_DWORD, &value, sizeof(value));
}

class SonaroFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_device.IsOpen());
        m_device.Reset(Pair(kHalfWord));
        ResetOptionStore();
    }
    void TearDown() override
    {
        m_device.Reset(Pair(kHalfWord));
        ResetOptionStore();
    }

    // Started, and past its splash: the hook thread and monitor are at work.
    void StartRunning(SonaroProcess& sonaro)
    {
        ASSERT_TRUE(sonaro.Start());
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(sonaro.MainWindow()); })) << "no splash";
        ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(sonaro.MainWindow()); }));
    }

    // One Ctrl+Alt notch away from the user, resent each second until the
    // device is written (the hook may come after the splash on a busy machine).
    bool StepUpOnce()
    {
        const long before = m_device.WriteCount();
        const WORD ctrlAlt[] = {VK_CONTROL, VK_MENU};
        for (int attempt = 0; attempt < 15; ++attempt) {
            TurnWheelWith(ctrlAlt, 2);
            if (WaitFor([&] { return m_device.WriteCount() != before; }, 1000))
                return true;
        }
        return false;
    }

    static void EndWithExit(SonaroProcess& sonaro)
    {
        PostMessageW(sonaro.MainWindow(), WM_COMMAND, kCmdExit, 0);
        EXPECT_EQ(sonaro.WaitForExit(), 0u);
    }

    SimulatedDevice m_device;
};

struct StoredKind {
    const char* what;
    DWORD type;
    std::vector<BYTE> data;
};

// Zero in every form: an option misread as 0 turns the wheel trigger off, so
// a step of the default size shows each option fell back to its default.
TEST_F(SonaroFaults, OptionsOfTheWrongTypeOrSizeGiveTheDefaults)
{
    const StoredKind kinds[] = {
        {"REG_SZ", REG_SZ, {'0', 0, 0, 0}},
        {"REG_BINARY of 0 bytes", REG_BINARY, {}},
        {"REG_BINARY of 1 byte", REG_BINARY, std::vector<BYTE>(1, 0)},
        {"REG_BINARY of 3 bytes", REG_BINARY, std::vector<BYTE>(3, 0)},
        {"REG_BINARY of 5 bytes", REG_BINARY, std::vector<BYTE>(5, 0)},
        {"REG_BINARY of 4096 bytes", REG_BINARY, std::vector<BYTE>(4096, 0)},
        {"REG_QWORD", REG_QWORD, std::vector<BYTE>(8, 0)},
        {"REG_MULTI_SZ", REG_MULTI_SZ, {'0', 0, 0, 0, 0, 0}},
    };
    for (const StoredKind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        ResetOptionStore();
        m_device.Reset(Pair(kHalfWord));
        for (const wchar_t* name : kOptionNames)
            StoreRaw(StoreKey().c_str(), name, kind.type, kind.data.data(), static_cast<DWORD>(kind.data.size()));
        SonaroProcess sonaro;
        StartRunning(sonaro);
        ASSERT_TRUE(StepUpOnce()) << "the wheel did not step";
        EXPECT_EQ(m_device.Pair(), Pair(kHalfPlusStep));
        EndWithExit(sonaro);
    }
}

// The ends of the DWORD range for the step and the trailer's time, and an
// autostart entry of 64 KiB of binary data that the settings dialog reads.
TEST_F(SonaroFaults, ExtremeValuesAndAnOversizedAutostartEntry)
{
    struct Case {
        const char* what;
        const wchar_t* name;
        DWORD value;
        uint32_t pairAfter;
    };
    const Case cases[] = {
        {"step 0 writes the level again", L"ChangeStep", 0, Pair(kHalfWord)},
        {"the largest step ends at full", L"ChangeStep", 4294967295u, Pair(65535)},
        {"trailer shown for 0 ms", L"ShowTrailerMS", 0, Pair(kHalfPlusStep)},
        {"trailer shown for the longest time", L"ShowTrailerMS", 4294967295u, Pair(kHalfPlusStep)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetOptionStore();
        m_device.Reset(Pair(kHalfWord));
        StoreDword(c.name, c.value);
        SonaroProcess sonaro;
        StartRunning(sonaro);
        ASSERT_TRUE(StepUpOnce());
        EXPECT_EQ(m_device.Pair(), c.pairAfter);
        // The monitor's next ticks announce it, whatever the trailer's time.
        EXPECT_FALSE(WaitFor([&] { return !sonaro.IsRunning(); }, 500));
        EndWithExit(sonaro);
    }

    std::vector<BYTE> huge(64 * 1024, 0xA5);
    StoreRaw(kRunKey, L"Sonaro", REG_BINARY, huge.data(), static_cast<DWORD>(huge.size()));
    SonaroProcess sonaro;
    StartRunning(sonaro);
    PostMessageW(sonaro.MainWindow(), WM_COMMAND, kCmdSettings, 0);
    HWND settings = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (settings = sonaro.DialogWithControl(IDC_SET_AUTOSTART)) != nullptr; }));
    EXPECT_EQ(SendDlgItemMessageW(settings, IDC_SET_AUTOSTART, BM_GETCHECK, 0, 0), BST_UNCHECKED)
        << "64 KiB of binary data is no autostart entry of ours";
    PostMessageW(settings, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return sonaro.DialogWithControl(IDC_SET_AUTOSTART) == nullptr; }));
    EXPECT_TRUE(StepUpOnce());
    EndWithExit(sonaro);
    HKEY run = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &run) == ERROR_SUCCESS) {
        RegDeleteValueW(run, L"Sonaro");
        RegCloseKey(run);
    }
}

// Reads that fail, writes that fail, and both failing every other monitor
// tick for 30 s while the wheel turns and another program changes the level:
// the program goes on, and holds no more handles or objects than before.
TEST_F(SonaroFaults, FailingDeviceNeitherStopsNorLeaks)
{
    SonaroProcess sonaro;
    StartRunning(sonaro);
    ASSERT_TRUE(StepUpOnce());
    const WORD ctrlAlt[] = {VK_CONTROL, VK_MENU};

    // A step needs a reading of device 0: with reads failing nothing is written.
    m_device.SetDeviceReadFails(true);
    m_device.SetMapperReadFails(true);
    long writes = m_device.WriteCount();
    TurnWheelWith(ctrlAlt, 2);
    EXPECT_FALSE(WaitFor([&] { return m_device.WriteCount() != writes; }, 500));

    // A refused write leaves the level.
    m_device.Reset(Pair(kHalfWord));
    m_device.SetDeviceWriteFails(true);
    TurnWheelWith(ctrlAlt, 2);
    EXPECT_FALSE(WaitFor([&] { return m_device.Pair() != Pair(kHalfWord); }, 500));
    m_device.Reset(Pair(kHalfWord));
    ASSERT_TRUE(sonaro.IsRunning());

    const DWORD start = GetTickCount();
    ProcessCounts early;
    bool earlyTaken = false;
    bool failing = false;
    unsigned round = 0;
    while (GetTickCount() - start < 30000) {
        failing = !failing;
        m_device.SetMapperReadFails(failing);
        m_device.SetDeviceReadFails(failing);
        m_device.SetDeviceWriteFails(failing);
        if (round % 5 == 0)
            TurnWheelWith(ctrlAlt, 2);
        if (round % 10 == 3)
            m_device.SetWords(static_cast<uint16_t>(1000 * (round % 60)), static_cast<uint16_t>(1000 * (round % 60)));
        // Taken once the program has been through every kind of tick.
        if (!earlyTaken && GetTickCount() - start >= 5000) {
            early = ReadProcessCounts(sonaro.Handle());
            earlyTaken = true;
        }
        ++round;
        Sleep(100); // the stimulus: one device state per monitor tick
        ASSERT_TRUE(sonaro.IsRunning()) << "ended after " << (GetTickCount() - start) << " ms";
    }
    m_device.Reset(Pair(kHalfWord));
    const ProcessCounts late = ReadProcessCounts(sonaro.Handle());
    PrintProcessCounts("5 s", early);
    PrintProcessCounts("30 s", late);
    ASSERT_GT(early.handles, 0u) << "no handle count to compare";
    EXPECT_LE(late.handles, early.handles + 2);
    EXPECT_LE(late.gdiObjects, early.gdiObjects);
    EXPECT_LE(late.userObjects, early.userObjects);
    EXPECT_LE(late.privateBytes, early.privateBytes + 1024 * 1024);
    EXPECT_TRUE(StepUpOnce()) << "the wheel no longer steps once the device works again";
    EndWithExit(sonaro);
}

// Ten starts at once: one copy runs, the nine others tell the user and end
// with 183 once the message is closed.
TEST_F(SonaroFaults, TenStartsAtOnceLeaveOneRunning)
{
    constexpr int kStarts = 10;
    SonaroProcess copies[kStarts];
    for (SonaroProcess& copy : copies)
        ASSERT_TRUE(copy.Start());

    HWND messages[kStarts] = {};
    int running = -1;
    ASSERT_TRUE(WaitFor([&] {
        int settled = 0;
        for (int i = 0; i < kStarts; ++i) {
            if (!messages[i])
                messages[i] = copies[i].DialogTitled(L"Orvane Sonaro");
            if (messages[i] || copies[i].MainWindow())
                ++settled;
        }
        return settled == kStarts;
    }, 60000)) << "not every copy showed its window or its message";

    int messageCount = 0;
    for (int i = 0; i < kStarts; ++i) {
        if (messages[i]) {
            ++messageCount;
            EXPECT_EQ(copies[i].MainWindow(), nullptr);
        } else {
            running = i;
        }
    }
    EXPECT_EQ(messageCount, kStarts - 1);
    ASSERT_GE(running, 0) << "no copy runs";

    for (int i = 0; i < kStarts; ++i) {
        if (!messages[i])
            continue;
        PostMessageW(messages[i], WM_COMMAND, IDOK, 0);
        EXPECT_EQ(copies[i].WaitForExit(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "copy " << i;
    }
    EXPECT_TRUE(copies[running].IsRunning());
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(copies[running].MainWindow()); }));
    EXPECT_TRUE(StepUpOnce());
    EndWithExit(copies[running]);
}

} // namespace
