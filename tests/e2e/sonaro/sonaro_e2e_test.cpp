// Sonaro.exe as a whole, driven from outside like a user would: each case
// starts the real program with a fresh option store and the simulated output
// device, and the program is always ended when a case is over.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <regex>
#include <string>

#include "core/texts/texts.h"
#include "sonaro_process.h"
#include "support/simulated_device.h"
#include "windows/resources/resource_ids.h"
#include "windows/resources/ui_ids.h"

using namespace e2e;

namespace {

constexpr uint16_t kHalfWord = 32767; // a level of 49.999237

float LevelOf(uint16_t word)
{
    return static_cast<float>(word * 100.0 / 65535.0);
}

// The trailer label's number: the level to the nearest whole, then "%".
std::wstring LevelText(float level)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"%3.0f%%", static_cast<double>(level));
    return text;
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

bool EndsWith(const std::wstring& text, const std::wstring& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class SonaroE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_device.IsOpen());
        m_device.Reset(kHalfWord | (static_cast<uint32_t>(kHalfWord) << 16));
        ResetOptionStore();
    }

    // Starts Sonaro and waits until its set-up is over: the splash shows.
    void StartAndWaitForSplash(SonaroProcess& sonaro)
    {
        ASSERT_TRUE(sonaro.Start());
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(sonaro.MainWindow()); })) << "no splash";
    }

    // Then the hook thread and the monitor have long been at work.
    void StartAndWaitUntilSplashHidden(SonaroProcess& sonaro)
    {
        StartAndWaitForSplash(sonaro);
        ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(sonaro.MainWindow()); }));
    }

    // A level change must show the trailer window with the new level within
    // 300 ms of the change; it fades out about "ShowTrailerMS" (1000) later.
    void ExpectAnnounced(SonaroProcess& sonaro, DWORD changedAt)
    {
        const std::wstring levelText = LevelText(LevelOf(m_device.Left()));
        HWND trailer = sonaro.TrailerWindow();
        ASSERT_NE(trailer, nullptr);
        ASSERT_TRUE(WaitFor(
            [&] { return IsWindowVisible(trailer) && EndsWith(ControlText(trailer, IDC_TRAILER_LABEL), levelText); }))
            << "label: " << Narrow(ControlText(trailer, IDC_TRAILER_LABEL));
        const DWORD shownAt = GetTickCount();
        EXPECT_LE(shownAt - changedAt, 300u);
        ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(trailer); }));
        const DWORD shownFor = GetTickCount() - shownAt;
        EXPECT_GE(shownFor, 700u);
        EXPECT_LE(shownFor, 4000u);
    }

    // Waits for the device to leave the given pair; the tick it was seen.
    DWORD WaitForDeviceChange(uint32_t from, DWORD timeoutMs = kPatienceMs)
    {
        DWORD seenAt = 0;
        WaitFor(
            [&] {
                seenAt = GetTickCount();
                return m_device.Pair() != from;
            },
            timeoutMs);
        return seenAt;
    }

    SimulatedDevice m_device;
};

TEST_F(SonaroE2E, SplashShowsCentredThenHidesForGood)
{
    SonaroProcess sonaro;
    StartAndWaitForSplash(sonaro);
    const DWORD shownAt = GetTickCount();
    HWND main = sonaro.MainWindow();

    RECT window;
    GetWindowRect(main, &window);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    EXPECT_NEAR((window.left + window.right) / 2, (area.left + area.right) / 2, 2);
    EXPECT_NEAR((window.top + window.bottom) / 2, (area.top + area.bottom) / 2, 2);

    HWND trailer = sonaro.TrailerWindow();
    ASSERT_NE(trailer, nullptr);
    EXPECT_FALSE(IsWindowVisible(trailer));
    EXPECT_EQ(ReadStoredDword(L"IsTrue", 0), 1u);

    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }));
    const DWORD shownFor = GetTickCount() - shownAt;
    EXPECT_GE(shownFor, 1000u);
    EXPECT_LE(shownFor, 4000u);

    // The splash timer goes on firing; the window stays hidden through its next tick.
    EXPECT_FALSE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }, 2000));
    EXPECT_TRUE(sonaro.IsRunning());
}

TEST_F(SonaroE2E, CtrlAltWheelStepsUpAndIsAnnouncedButNotWithShift)
{
    SonaroProcess sonaro;
    StartAndWaitUntilSplashHidden(sonaro);

    // The hook thread installs its hook once it has found the output device,
    // which may come after the splash on a busy machine: a notch sent before
    // that is lost, so one is sent each second until one arrives.
    const uint32_t before = m_device.Pair();
    DWORD changedAt = 0;
    const WORD ctrlAlt[] = {VK_CONTROL, VK_MENU};
    for (int attempt = 0; attempt < 15 && m_device.Pair() == before; ++attempt) {
        TurnWheelWith(ctrlAlt, 2);
        changedAt = WaitForDeviceChange(before, 1000);
    }
    ASSERT_NE(m_device.Pair(), before) << "the wheel did not reach the device";
    EXPECT_NEAR(LevelOf(m_device.Left()), LevelOf(kHalfWord) + 5.0f, 0.01f); // the default step
    EXPECT_EQ(m_device.Left(), m_device.Right());
    ExpectAnnounced(sonaro, changedAt);

    // Shift added is the gesture for the application under the pointer: the
    // output stays. Wine's devices have no sessions per application, so the
    // popup says that the window plays nothing.
    const uint32_t stepped = m_device.Pair();
    const WORD ctrlAltShift[] = {VK_CONTROL, VK_MENU, VK_SHIFT};
    TurnWheelWith(ctrlAltShift, 3);
    HWND trailer = sonaro.TrailerWindow();
    const std::wstring noSound = LookUpText(TextLanguage::English, text::kAppNoSound);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(trailer) && ControlText(trailer, IDC_TRAILER_LABEL) == noSound; }))
        << "label: " << Narrow(ControlText(trailer, IDC_TRAILER_LABEL));
    WaitForDeviceChange(stepped, 1000); // time for a wrong step to show
    EXPECT_EQ(m_device.Pair(), stepped);
}

// With the arrow keys switched on (and the combination the settings dialog
// writes beside them) Ctrl+Alt+Up, held as a person holds it, steps the
// device through the program's arrow-key tick. Once, in one of many runs
// under Wine, a single chord went unseen, for a reason not known; a person
// presses again, and so does this case, a few times at most.
TEST_F(SonaroE2E, TheArrowKeysWithTheCombinationStepTheDevice)
{
    WriteStoredDword(L"TriggerArrowKeys", 1);
    WriteStoredDword(L"HotkeyControl", 1);
    WriteStoredDword(L"HotkeyAlt", 1);
    WriteStoredDword(L"HotkeyShift", 0);
    SonaroProcess sonaro;
    StartAndWaitUntilSplashHidden(sonaro);
    const WORD ctrlAlt[] = {VK_CONTROL, VK_MENU};
    const uint32_t before = m_device.Pair();
    for (int attempt = 0; attempt < 5 && m_device.Pair() == before; ++attempt) {
        PressChord(ctrlAlt, 2, VK_UP, 250);
        WaitForDeviceChange(before, 2000);
    }
    EXPECT_NE(m_device.Pair(), before) << "Ctrl+Alt+Up held for a quarter second never stepped";
    EXPECT_TRUE(sonaro.IsRunning());
}

// The stage holds a winmm.dll and a wtsapi32.dll beside Sonaro.exe that leave
// a marker file when loaded (as a Downloads folder might hold them). Wine is
// told to prefer a native copy of both, as Windows takes the first found:
// Sonaro still runs and steps the device from the system folder's winmm.dll,
// and neither planted DLL is ever loaded.
TEST_F(SonaroE2E, DllsBesideTheProgramAreNeverLoaded)
{
    const std::wstring stage = StagingFolder();
    const wchar_t* const planted[] = {L"winmm.dll", L"wtsapi32.dll"};
    for (const wchar_t* dll : planted) {
        ASSERT_NE(GetFileAttributesW((stage + dll).c_str()), INVALID_FILE_ATTRIBUTES) << "not planted";
        DeleteFileW((stage + dll + L".loaded").c_str());
    }
    SetEnvironmentVariableW(L"WINEDLLOVERRIDES", L"winmm=n;wtsapi32=n,b");
    SonaroProcess sonaro;
    StartAndWaitUntilSplashHidden(sonaro);
    SetEnvironmentVariableW(L"WINEDLLOVERRIDES", L"winmm=n");

    const uint32_t before = m_device.Pair();
    const WORD ctrlAlt[] = {VK_CONTROL, VK_MENU};
    for (int attempt = 0; attempt < 15 && m_device.Pair() == before; ++attempt) {
        TurnWheelWith(ctrlAlt, 2);
        WaitForDeviceChange(before, 1000);
    }
    EXPECT_NE(m_device.Pair(), before) << "the wheel did not reach the device";
    for (const wchar_t* dll : planted)
        EXPECT_EQ(GetFileAttributesW((stage + dll + L".loaded").c_str()), INVALID_FILE_ATTRIBUTES)
            << Narrow(dll) << " was loaded from beside Sonaro.exe";
}

TEST_F(SonaroE2E, AChangeByAnotherProgramIsAnnounced)
{
    SonaroProcess sonaro;
    StartAndWaitUntilSplashHidden(sonaro);

    m_device.SetWords(20000, 20000);
    ExpectAnnounced(sonaro, GetTickCount());
}

TEST_F(SonaroE2E, ASecondCopyTellsTheUserAndEndsWith183)
{
    SonaroProcess first;
    StartAndWaitForSplash(first);

    SonaroProcess second;
    ASSERT_TRUE(second.Start());
    HWND message = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (message = second.DialogTitled(L"Orvane Sonaro")) != nullptr; }));
    EXPECT_EQ(second.MainWindow(), nullptr);
    PostMessageW(message, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(second.WaitForExit(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    EXPECT_TRUE(first.IsRunning());
    EXPECT_NE(first.MainWindow(), nullptr);
}

TEST_F(SonaroE2E, ExitAndCancelCommandsEndWithZero)
{
    for (int command : {kCmdExit, kCmdCancel}) {
        ResetOptionStore();
        SonaroProcess sonaro;
        StartAndWaitForSplash(sonaro);
        PostMessageW(sonaro.MainWindow(), WM_COMMAND, command, 0);
        EXPECT_EQ(sonaro.WaitForExit(), 0u) << "command " << command;
    }
}

TEST_F(SonaroE2E, InfoDialogShowsTheCoreVersionAndClosesOnEscape)
{
    SonaroProcess sonaro;
    StartAndWaitForSplash(sonaro);
    HWND main = sonaro.MainWindow();
    PostMessageW(main, WM_COMMAND, kCmdInfo, 0);

    HWND info = nullptr;
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(info = sonaro.DialogWithControl(IDC_INFO_VERSION)) != FALSE; }));
    const std::wstring version = ControlText(info, IDC_INFO_VERSION);
    EXPECT_TRUE(std::regex_match(version, std::wregex(LR"(Version 2\.0 \(build 1066, [A-Z][a-z]{2} [ 0-9]\d \d{4} \d\d:\d\d:\d\d\))")))
        << Narrow(version);

    SetForegroundWindow(info);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == info; }));
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(info); }));
    EXPECT_TRUE(sonaro.IsRunning());
}

} // namespace

namespace {

// The manifest asks for per-monitor awareness (v2, system awareness where the
// system knows no better): the system then scales nothing of the program's
// into a blurred bitmap, at any scale on any screen. Wine never scales a
// program's windows and calls every one per-monitor aware, so the manifest
// itself is read from the staged program as well. The calls are newer than
// the systems the build targets, hence the look-ups.
TEST_F(SonaroE2E, DeclaresPerMonitorDpiAwareness)
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring exe(path);
    exe = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"e2e_stage\\Sonaro.exe";
    HMODULE image = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);
    HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    ASSERT_NE(found, nullptr);
    const char* text = static_cast<const char*>(LockResource(LoadResource(image, found)));
    const std::string manifest(text, SizeofResource(image, found));
    FreeLibrary(image);
    EXPECT_NE(manifest.find(">PerMonitorV2, System</dpiAwareness>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">true</dpiAware>"), std::string::npos) << manifest;

    using Context = HANDLE;
    using WindowContextFn = Context(WINAPI*)(HWND);
    using AwarenessFn = int(WINAPI*)(Context);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto windowContext = reinterpret_cast<WindowContextFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetWindowDpiAwarenessContext")));
    const auto awareness = reinterpret_cast<AwarenessFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    ASSERT_TRUE(windowContext && awareness);
    constexpr int kPerMonitorAware = 2; // DPI_AWARENESS_PER_MONITOR_AWARE

    SonaroProcess sonaro;
    StartAndWaitForSplash(sonaro);
    for (HWND window : {sonaro.MainWindow(), sonaro.TrailerWindow()}) {
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(awareness(windowContext(window)), kPerMonitorAware);
    }
}

} // namespace
