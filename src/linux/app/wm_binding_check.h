// Whether the window manager binds Sonaro's wheel combination itself (the
// stock openbox configuration switches desktops on Ctrl+Alt + wheel). Sonaro
// passes the wheel on, so each notch would then do both; the log says so
// once. The check runs on a thread of its own with a private X connection,
// so the start never waits for it.
#pragma once

#include <atomic>
#include <thread>

#include "core/input/wheel_trigger.h"

class WindowManagerBindingCheck {
public:
    // Starts the check for this combination; nothing when the wheel trigger
    // is off, there is no X display, or the session is Wayland's.
    explicit WindowManagerBindingCheck(const WheelOptions& options);
    ~WindowManagerBindingCheck();
    WindowManagerBindingCheck(const WindowManagerBindingCheck&) = delete;
    WindowManagerBindingCheck& operator=(const WindowManagerBindingCheck&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The check itself, for tests: true when another client holds a passive grab
// of wheel buttons 4 or 5 with exactly these modifiers on the root window or
// on the frame the window manager puts around a new (iconic) window.
bool WindowManagerBindsWheel(const WheelOptions& options, const std::atomic<bool>& stop);
