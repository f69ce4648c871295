#include "windows/input/hook_thread.h"

#include <wtsapi32.h>

#include <atomic>

#include "core/input/key_state.h"
#include "core/input/virtual_keys.h"
#include "core/input/wheel_trigger.h"
#include "windows/input/hook_timing.h"
#include "windows/input/icon_area.h"
#include "windows/handles/system_library.h"
#include "windows/input/store_watch.h"
#include "windows/outside/components.h"
#include "windows/volume/volume_thread.h"

namespace {

// Everything below is written on the hook thread only. The hook procedure and
// the tests read some of it from elsewhere, hence the atomics.
std::atomic<HHOOK> s_hook{nullptr};
std::atomic<HWND> s_window{nullptr};
std::atomic<DWORD> s_threadId{0};
std::atomic<bool> s_stopped{false};
std::atomic<HookInstaller> s_installer{&SetWindowsHookExW};
std::atomic<HWND> s_optionsListener{nullptr};
std::atomic<UINT> s_optionsMessage{0};
WNDPROC s_staticProc = nullptr;

// The deciding options, one bit each, so the hook reads them in one load.
constexpr unsigned kOptTrigger = 1, kOptControl = 2, kOptAlt = 4, kOptShift = 8, kOptAppWheel = 16, kOptOverIcon = 32;
std::atomic<unsigned> s_options{kOptTrigger | kOptControl | kOptAlt | kOptAppWheel | kOptOverIcon};
// False while the store cannot be watched: the hook then reads it every time.
std::atomic<bool> s_optionsWatched{false};

// Wheel events seen by the hook and by raw input; the watchdog compares them.
std::atomic<unsigned long> s_hookWheels{0};
unsigned long s_rawWheels = 0;
unsigned long s_checkedHookWheels = 0; // at the last check
unsigned long s_checkedRawWheels = 0;
unsigned long s_installHookWheels = 0; // when the hook was installed
unsigned long s_installRawWheels = 0;
bool s_watchdogArmed = false;

unsigned PackOptions(const WheelOptions& options)
{
    return (options.trigger ? kOptTrigger : 0) | (options.control ? kOptControl : 0) |
           (options.alt ? kOptAlt : 0) | (options.shift ? kOptShift : 0) | (options.appWheel ? kOptAppWheel : 0) |
           (options.overIcon ? kOptOverIcon : 0);
}

void RefreshOptions()
{
    s_options.store(PackOptions(ReadWheelOptions()), std::memory_order_relaxed);
}

WheelOptions UnpackOptions(unsigned packed)
{
    WheelOptions options;
    options.trigger = (packed & kOptTrigger) != 0;
    options.control = (packed & kOptControl) != 0;
    options.alt = (packed & kOptAlt) != 0;
    options.shift = (packed & kOptShift) != 0;
    options.appWheel = (packed & kOptAppWheel) != 0;
    options.overIcon = (packed & kOptOverIcon) != 0;
    return options;
}

void InstallHook()
{
    if (s_stopped)
        return;
    HWND window = s_window.load();
    // The old hook goes first: two hooks would step twice for every event.
    if (HHOOK old = s_hook.exchange(nullptr))
        UnhookWindowsHookEx(old);
    HHOOK hook = s_installer.load()(WH_MOUSE_LL, SN_MouseHookProc, g_core.GetInstance(), 0);
    s_hook = hook;
    if (!window)
        return;
    if (hook)
        KillTimer(window, hooktiming::kTimerInstallRetry);
    else
        SetTimer(window, hooktiming::kTimerInstallRetry, hooktiming::kInstallRetryMs, nullptr);
    // The watchdog starts afresh with the new hook.
    s_checkedHookWheels = s_installHookWheels = s_hookWheels.load();
    s_checkedRawWheels = s_installRawWheels = s_rawWheels;
}

bool IsRawWheel(LPARAM lParam)
{
    RAWINPUT input;
    UINT size = sizeof(input);
    if (GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, &input, &size, sizeof(RAWINPUTHEADER)) ==
        static_cast<UINT>(-1))
        return false;
    return input.header.dwType == RIM_TYPEMOUSE && (input.data.mouse.usButtonFlags & RI_MOUSE_WHEEL) != 0;
}

// Raw input arrives after the hooks have seen the event, so a working hook
// has seen at least as many wheel events as raw input since it was installed.
// Fewer, or none at all while raw input saw some since the last check (a hook
// that saw events other hooks swallowed can be ahead), mean the system took
// the hook away.
void CheckHookAlive()
{
    const unsigned long hookWheels = s_hookWheels.load();
    const bool missedSome = s_rawWheels - s_installRawWheels > hookWheels - s_installHookWheels;
    const bool missedAll = s_rawWheels != s_checkedRawWheels && hookWheels == s_checkedHookWheels;
    s_checkedHookWheels = hookWheels;
    s_checkedRawWheels = s_rawWheels;
    if (missedSome || missedAll)
        InstallHook();
}

void OnRawWheel(HWND window)
{
    ++s_rawWheels;
    if (!s_watchdogArmed) {
        s_watchdogArmed = true;
        SetTimer(window, hooktiming::kTimerWatchdog, hooktiming::kWatchdogDelayMs, nullptr);
    }
}

void OnTimer(HWND window, UINT_PTR id)
{
    switch (id) {
    case hooktiming::kTimerInstallRetry:
        InstallHook();
        break;
    case hooktiming::kTimerKeepAlive:
        break; // fetching the message was the point
    case hooktiming::kTimerWatchdog:
        KillTimer(window, id);
        s_watchdogArmed = false;
        CheckHookAlive();
        break;
    default:
        break;
    }
}

bool IsResume(WPARAM event)
{
    return event == PBT_APMRESUMEAUTOMATIC || event == PBT_APMRESUMESUSPEND;
}

bool IsSessionBack(WPARAM event)
{
    return event == WTS_SESSION_UNLOCK || event == WTS_CONSOLE_CONNECT || event == WTS_REMOTE_CONNECT ||
           event == WTS_SESSION_LOGON;
}

LRESULT CALLBACK HookWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // A close request to every top-level window must not take the hook
        // thread's window, and with it the re-installing, away.
        return 0;
    case WM_POWERBROADCAST:
        if (IsResume(wParam))
            InstallHook();
        return TRUE;
    case WM_WTSSESSION_CHANGE:
        if (IsSessionBack(wParam))
            InstallHook();
        return 0;
    case WM_DISPLAYCHANGE:
        InstallHook();
        break;
    case WM_INPUT:
        if (IsRawWheel(lParam))
            OnRawWheel(window);
        break; // the default handling frees the input
    case WM_TIMER:
        OnTimer(window, wParam);
        return 0;
    default:
        break;
    }
    return CallWindowProcW(s_staticProc, window, message, wParam, lParam);
}

bool RunsUnderWine()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

HWND CreateHookWindow()
{
    HWND window = CreateWindowExW(0, L"Static", L"SonaroNullWindow", WS_DISABLED, 0, 0, 1, 1, nullptr, nullptr,
                                  g_core.GetInstance(), nullptr);
    if (!window)
        return nullptr;
    s_staticProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookWindowProc)));
    // Wheel events as raw input, also while another program has the focus:
    // the watchdog's second witness.
    RAWINPUTDEVICE mouse = {};
    mouse.usUsagePage = 0x01; // generic desktop
    mouse.usUsage = 0x02;     // mouse
    mouse.dwFlags = RIDEV_INPUTSINK;
    mouse.hwndTarget = window;
    RegisterRawInputDevices(&mouse, 1, sizeof(mouse));
    // From the system folder's wtsapi32.dll (not imported: see system_library.h).
    using RegisterSession = BOOL(WINAPI*)(HWND, DWORD);
    if (auto registerSession = SystemFunction<RegisterSession>(L"wtsapi32.dll", "WTSRegisterSessionNotification"))
        registerSession(window, NOTIFY_FOR_THIS_SESSION);
    if (RunsUnderWine())
        SetTimer(window, hooktiming::kTimerKeepAlive, hooktiming::kKeepAliveMs, nullptr);
    return window;
}

} // namespace

void StopWheelHook()
{
    s_stopped = true;
    StopVolumeThread();
    if (HHOOK hook = s_hook.exchange(nullptr))
        UnhookWindowsHookEx(hook);
    if (const DWORD thread = s_threadId.load())
        PostThreadMessageW(thread, WM_QUIT, 0, 0);
}

void SetOptionsListener(HWND window, UINT message)
{
    s_optionsMessage = message;
    s_optionsListener = window;
}

HHOOK InstalledMouseHook()
{
    return s_hook.load();
}

void SetHookInstaller(HookInstaller installer)
{
    s_installer = installer ? installer : &SetWindowsHookExW;
}

DWORD WINAPI HookThreadProc(LPVOID)
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    s_threadId = GetCurrentThreadId();
    // Every step is made there; this thread never touches the mixer.
    StartVolumeThread();
    StoreWatch watch;
    s_optionsWatched = watch.Arm();
    RefreshOptions();
    s_window = CreateHookWindow();
    InstallHook();
    for (;;) {
        HANDLE changed = watch.Event();
        const DWORD handles = s_optionsWatched ? 1 : 0;
        const DWORD woke = MsgWaitForMultipleObjectsEx(handles, &changed, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (handles && woke == WAIT_OBJECT_0) {
            // Re-armed before reading, so a change during the reading is seen.
            s_optionsWatched = watch.Arm();
            RefreshOptions();
            if (HWND listener = s_optionsListener.load())
                PostMessageW(listener, s_optionsMessage.load(), 0, 0);
            continue;
        }
        // One message per wait: an option change is taken in before the next
        // hook call whenever both are waiting. The system calls the hook from
        // inside PeekMessageW.
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            continue;
        if (msg.message == WM_QUIT)
            return 0;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

extern "C" LRESULT CALLBACK SN_MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // A negative code is the system's business: handed on untouched. Every
    // mouse event of the desktop waits for us: anything but the wheel and the
    // middle button goes on before anything else is read.
    if (nCode < 0 || (wParam != WM_MOUSEWHEEL && wParam != WM_MBUTTONDOWN) || lParam == 0)
        return CallNextHookEx(nullptr, nCode, wParam, lParam);
    if (wParam == WM_MOUSEWHEEL)
        s_hookWheels.fetch_add(1, std::memory_order_relaxed);
    const MSLLHOOKSTRUCT HookData = *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    if (!s_optionsWatched.load(std::memory_order_relaxed))
        RefreshOptions();
    const WheelOptions options = UnpackOptions(s_options.load(std::memory_order_relaxed));
    // Everything is handed to the volume thread: the hook waits for no audio
    // call, and the event itself always goes on. The keys are read once for
    // every gesture, so one event is never two of them.
    ComboKeys held;
    held.control = IsKeyDownNow(vk::kControl);
    held.alt = IsKeyDownNow(vk::kMenu);
    held.shift = IsKeyDownNow(vk::kShift);
    if (wParam == WM_MBUTTONDOWN) {
        // The combination with a middle click mutes, by the wheel's rule;
        // over the icon too, whose own click then leaves it to us.
        if (DecideWheelStepHeld(options, held, static_cast<uint16_t>(WHEEL_DELTA)) != WheelStep::None) {
            VolumeRequest request;
            request.kind = VolumeRequestKind::ToggleMute;
            QueueVolumeRequest(request);
        }
        return CallNextHookEx(nullptr, nCode, wParam, lParam);
    }
    const uint16_t delta = HIWORD(HookData.mouseData);
    // Over Sonaro's icon, while that gesture is on, the icon's rule alone
    // decides: one step per notch, with or without the combination.
    const bool overIcon = options.overIcon && IsOverIconArea(HookData.pt);
    const WheelStep step = overIcon ? DecideIconWheelStep(options, delta) : DecideWheelStepHeld(options, held, delta);
    if (step != WheelStep::None) {
        QueueWheelStep(step == WheelStep::Up);
    } else if (!overIcon) {
        // The output wants the combination exactly, the application under
        // the pointer the combination plus Shift.
        const WheelStep appStep = DecideAppWheelStepHeld(options, held, delta);
        if (appStep != WheelStep::None) {
            VolumeRequest request;
            request.kind = VolumeRequestKind::AppStep;
            request.up = appStep == WheelStep::Up;
            request.point = HookData.pt;
            QueueVolumeRequest(request);
        }
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}
