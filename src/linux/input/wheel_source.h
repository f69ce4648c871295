// The one place the program starts and stops the desktop-wide wheel: the
// X server's raw events on an X11 session, the kernel's devices on Wayland.
#pragma once

#include "core/texts/texts.h"
#include "linux/input/evdev_source.h"
#include "linux/input/x11_wheel_source.h"

enum class WheelSourceKind { XInput, Evdev };

// From the session's environment (XDG_SESSION_TYPE, WAYLAND_DISPLAY,
// DISPLAY; null when unset). An explicit session type wins; without one a
// Wayland socket means Wayland, a display X11; with neither only the
// kernel's devices are left.
WheelSourceKind ChooseWheelSource(const char* sessionType, const char* waylandDisplay, const char* display);

enum class WheelSourceError {
    NoError,
    NoInputAccess,  // Wayland without read access to /dev/input
    NoInputDevices, // neither an X server with XInput 2.2 nor /dev/input
};

struct WheelSourceStart {
    WheelSourceKind kind;
    WheelSourceError error;
};

// The running source, from construction to destruction.
class WheelSource {
public:
    // Starts the source the environment asks for; an X11 session whose
    // server cannot be used falls back to the kernel's devices. On an error
    // nothing runs, and the arrow keys are read from the X server where
    // there is one.
    WheelSource();
    ~WheelSource() = default; // each source stops itself
    WheelSource(const WheelSource&) = delete;
    WheelSource& operator=(const WheelSource&) = delete;

    const WheelSourceStart& Started() const { return m_started; }
    // Whether this session is the one in front; only the kernel's devices
    // need telling (the X server gives a session in the back no input).
    void SetSessionActive(bool active) { m_evdev.SetSessionActive(active); }

private:
    X11WheelSource m_x11;
    EvdevSource m_evdev;
    WheelSourceStart m_started;
};

// What to tell the user, once, about an error; L"" for NoError.
const wchar_t* WheelSourceMessage(WheelSourceError error, TextLanguage language);
