// The program at rest wakes the processor as little as it can: with an
// endpoint that announces its changes, the main window does not poll, and a
// change announced by the endpoint still brings the trailer window up at once.
// The main window runs in-process with its hook and volume threads, over the
// fake audio devices behind the enumerator seam.
#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "feedback/pump.h"
#include "support/test_app.h"
#include "volume/fake_audio.h"
#include "windows/app/main_window.h"
#include "windows/feedback/trailer_window.h"
#include "windows/input/hook_thread.h"
#include "windows/outside/components.h"
#include "windows/outside/store_key.h"
#include "windows/resources/resource_ids.h"
#include "windows/volume/system_mixer.h"

namespace {

constexpr DWORD kIdleMs = 60000;

fakeaudio::Endpoint g_endpoint;
fakeaudio::Device g_device(&g_endpoint);
fakeaudio::Enumerator g_enumerator;

HRESULT FakeFactory(IMMDeviceEnumerator** enumerator)
{
    *enumerator = &g_enumerator;
    return S_OK;
}

// Every timer tick taken from a queue of this process, whichever thread.
std::atomic<int> g_ticks{0};

LRESULT CALLBACK CountTicks(int code, WPARAM removal, LPARAM lParam)
{
    if (code == HC_ACTION && removal == PM_REMOVE && reinterpret_cast<const MSG*>(lParam)->message == WM_TIMER)
        g_ticks.fetch_add(1);
    return CallNextHookEx(nullptr, code, removal, lParam);
}

// One message hook on each thread of the process: the main thread and the
// threads the main window started.
std::vector<HHOOK> WatchEveryThread()
{
    std::vector<HHOOK> hooks;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return hooks;
    THREADENTRY32 entry{sizeof(entry)};
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != GetCurrentProcessId())
            continue;
        // A thread without a message queue takes no hook, and has no timers.
        if (HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, CountTicks, GetModuleHandleW(nullptr), entry.th32ThreadID))
            hooks.push_back(hook);
    }
    CloseHandle(snapshot);
    return hooks;
}

DWORD WINAPI AnnounceFromAnotherThread(LPVOID)
{
    // The system tells of a change on a thread of its own.
    g_endpoint.master = 0.7f;
    g_endpoint.AnnounceChange();
    return 0;
}

void MarkFirstRunDone()
{
    wchar_t key[160];
    BuildStoreKeyPath(key, 160, testapp::kInternalName);
    HKEY store = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &store, nullptr),
              ERROR_SUCCESS);
    const DWORD done = 1;
    RegSetValueExW(store, L"FirstRunDone", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&done), sizeof(done));
    RegCloseKey(store);
}

} // namespace

TEST(IdleWakeups, AtRestAtMostOneTickASecondAndAnAnnouncedChangeShowsTheTrailer)
{
    testapp::ClearOptionStore();
    MarkFirstRunDone();
    testapp::InitComponents();
    g_endpoint.master = 0.5f;
    g_enumerator.defaultDevice = &g_device;
    SetDeviceEnumeratorFactory(&FakeFactory);

    HWND mainWindow = g_lang.LoadDialog(IDD_MAIN, nullptr, MainDlgProc);
    ASSERT_NE(mainWindow, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(mainWindow) && InstalledMouseHook() != nullptr; }))
        << "the splash did not hide, or the hook never came";
    ASSERT_TRUE(SystemMixerAnnouncesChanges()) << "the main thread does not watch the endpoint";

    const std::vector<HHOOK> hooks = WatchEveryThread();
    ASSERT_GE(hooks.size(), 2u) << "the main thread and the hook thread should both be watched";
    const ULONGLONG start = GetTickCount64();
    PumpUntil([] { return false; }, kIdleMs);
    const double seconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
    const int ticks = g_ticks.load();
    std::printf("%d timer ticks in %.1f s at rest\n", ticks, seconds);
    EXPECT_LE(ticks, static_cast<int>(seconds)) << "more than one timer tick a second at rest";
    EXPECT_FALSE(IsWindowVisible(g_hTrailerWnd)) << "something was announced while nothing changed";

    HANDLE thread = CreateThread(nullptr, 0, AnnounceFromAnotherThread, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(PumpUntil([] { return IsWindowVisible(g_hTrailerWnd) != FALSE; }))
        << "the endpoint's announcement did not bring the trailer window up";
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);

    for (HHOOK hook : hooks)
        UnhookWindowsHookEx(hook);
    StopWheelHook();
    DestroyWindow(mainWindow);
    SetDeviceEnumeratorFactory(nullptr);
    ForgetSystemMixer();
}
