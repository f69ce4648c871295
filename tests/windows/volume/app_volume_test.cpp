// The volume of the application under the pointer, through the enumerator
// seam: a fake device whose sessions belong to this process, to a child it
// started, and to another process. Wine's own devices have no sessions per
// application, so the fake stands in for them.
#include "windows/volume/app_volume.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_audio.h"
#include "windows/volume/system_mixer.h"

namespace {

fakeaudio::Endpoint g_endpoint;
fakeaudio::Device g_device{&g_endpoint};
fakeaudio::Enumerator g_enumerator;
fakeaudio::Sessions g_sessions;

HRESULT FakeFactory(IMMDeviceEnumerator** enumerator)
{
    *enumerator = &g_enumerator;
    return S_OK;
}

// No process of the desktop has this id (ids are multiples of four).
constexpr DWORD kOtherProcess = 0x7FFFFFF1;

class AppVolume : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_device.sessions = &g_sessions;
        g_enumerator.defaultDevice = &g_device;
        g_endpoint.master = 0.3f;
        g_endpoint.masterWrites = 0;
        SetDeviceEnumeratorFactory(FakeFactory);
        // A child of this process that never runs: it is listed all the same.
        wchar_t path[MAX_PATH];
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring command = L"\"" + std::wstring(path) + L"\" --gtest_list_tests";
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                   nullptr, &startup, &m_child));
    }

    void TearDown() override
    {
        SetDeviceEnumeratorFactory(nullptr);
        g_sessions.list.clear();
        if (m_child.hProcess) {
            TerminateProcess(m_child.hProcess, 0);
            WaitForSingleObject(m_child.hProcess, 10000);
            CloseHandle(m_child.hThread);
            CloseHandle(m_child.hProcess);
        }
    }

    DWORD Child() const { return m_child.dwProcessId; }

    PROCESS_INFORMATION m_child = {};
};

// Each session of the family steps from its own level, within 0..100; the
// other process's session, an ended session and the output stay as they were.
TEST_F(AppVolume, StepsTheProcessAndItsChildButNothingElse)
{
    fakeaudio::Session own(GetCurrentProcessId(), L"Player", 0.40f);
    fakeaudio::Session child(Child(), L"", 0.98f);
    fakeaudio::Session other(kOtherProcess, L"Other", 0.50f);
    fakeaudio::Session ended(GetCurrentProcessId(), L"", 0.20f);
    ended.state = AudioSessionStateExpired;
    g_sessions.list = {&other, &own, &child, &ended};

    const AppStepResult up = StepApplicationOfProcess(GetCurrentProcessId(), true, 5);
    EXPECT_TRUE(up.found);
    EXPECT_FLOAT_EQ(own.level, 0.45f);
    EXPECT_FLOAT_EQ(child.level, 1.0f) << "not clamped at full";
    EXPECT_EQ(other.writes, 0);
    EXPECT_EQ(ended.writes, 0);
    EXPECT_EQ(g_endpoint.masterWrites, 0);
    EXPECT_FLOAT_EQ(g_endpoint.master, 0.3f);
    // The first session of the family gives the level; the name is this
    // executable's description, before the session's display name.
    EXPECT_NEAR(up.percent, 45.0, 1e-4);
    EXPECT_EQ(up.name, L"Sonaro Test Player");

    // From the child alone: its parent is no descendant of it.
    const AppStepResult down = StepApplicationOfProcess(Child(), false, 10);
    EXPECT_TRUE(down.found);
    EXPECT_FLOAT_EQ(child.level, 0.90f);
    EXPECT_FLOAT_EQ(own.level, 0.45f);
}

// The whole way from a point on the screen, and a window whose process plays
// nothing: no session is written and the result says so.
TEST_F(AppVolume, FollowsTheWindowUnderThePointAndReportsSilence)
{
    // A class of its own: static controls are transparent to hit-testing.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SonaroTestPlayer";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"player", WS_POPUP | WS_VISIBLE, 120, 140, 300,
                                  200, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    HWND inner = CreateWindowExW(0, wc.lpszClassName, L"inside", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100, window,
                                 nullptr, wc.hInstance, nullptr);
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(WindowFromPoint(POINT{150, 170}), inner);
    fakeaudio::Session own(GetCurrentProcessId(), L"Player", 0.40f);
    fakeaudio::Session other(kOtherProcess, L"Other", 0.50f);
    g_sessions.list = {&own, &other};

    // Over a child control of the window: its top-level window counts.
    const AppStepResult stepped = StepApplicationAt(POINT{150, 170}, false, 5);
    EXPECT_TRUE(stepped.found);
    EXPECT_FLOAT_EQ(own.level, 0.35f);
    EXPECT_EQ(other.writes, 0);

    g_sessions.list = {&other};
    const AppStepResult silent = StepApplicationAt(POINT{150, 170}, true, 5);
    EXPECT_FALSE(silent.found);
    EXPECT_EQ(other.writes, 0);
    EXPECT_EQ(g_endpoint.masterWrites, 0);

    // Nothing at all to enumerate: the same answer.
    g_device.sessions = nullptr;
    EXPECT_FALSE(StepApplicationOfProcess(GetCurrentProcessId(), true, 5).found);
    DestroyWindow(window);
}

TEST(AppVolumeRules, FamilyFollowsParentsButNotReusedIds)
{
    // Root 10; 11 and 12 its child and grandchild, 9 a child of 12 listed
    // first; 14 names 10 as parent but is older than it: the orphan of an
    // earlier process 10. 13 belongs elsewhere.
    const std::vector<ProcessEntry> processes = {
        {9, 12, 500}, {10, 4, 100}, {11, 10, 200}, {12, 11, 0}, {13, 99, 300}, {14, 10, 50}, {0, 0, 0},
    };
    std::vector<DWORD> family = ProcessFamily(10, processes);
    std::sort(family.begin(), family.end());
    EXPECT_EQ(family, (std::vector<DWORD>{9, 10, 11, 12}));
    EXPECT_TRUE(ProcessFamily(0, processes).empty()) << "no window, no process";
}

TEST(AppVolumeRules, NameFallsBackFromDescriptionToDisplayNameToFileName)
{
    struct Row {
        const wchar_t* description;
        const wchar_t* displayName;
        const wchar_t* path;
        const wchar_t* expected;
    };
    const Row rows[] = {
        {L"Media Player", L"Shown", L"C:\\Apps\\player.exe", L"Media Player"},
        {L"  ", L"Shown", L"C:\\Apps\\player.exe", L"Shown"},
        {L"", L"", L"C:\\Apps\\Player.EXE", L"Player"},
        {L"", L"", L"player.exe", L"player"},
        {L"", L"", L"C:\\Tools\\tool", L"tool"},
        {L"", L"", L"C:\\Tools\\.exe", L".exe"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ChooseAppName(row.description, row.displayName, row.path), row.expected) << row.path;
}

} // namespace
