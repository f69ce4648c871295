/*
 * Chooses and starts the wheel source from the session's environment, and maps its errors to user
 * texts. The constructor tries XInput only when X11 is chosen. If the X11 start fails it falls
 * back to evdev, so m_started records the evdev kind and evdev's error.
 */
#include "linux/input/wheel_source.h"

#include <cstdlib>
#include <cstring>


namespace {

constexpr char kInputFolder[] = "/dev/input";

bool IsSet(const char* value)
{
    // An empty variable counts as unset, just like a null one.
    return value != nullptr && value[0] != '\0';
}

WheelSourceError StartEvdev(EvdevSource& source)
{
    switch (source.Start(kInputFolder)) {
    case EvdevStart::Running:
        return WheelSourceError::NoError;
    case EvdevStart::NoAccess:
        return WheelSourceError::NoInputAccess;
    case EvdevStart::NoDevices:
        break;
    }
    return WheelSourceError::NoInputDevices;
}

} // namespace

// For example, sessionType "tty" with no WAYLAND_DISPLAY and DISPLAY ":0" gives XInput; with all
// three unset the result is Evdev.
WheelSourceKind ChooseWheelSource(const char* sessionType, const char* waylandDisplay, const char* display)
{
    if (IsSet(sessionType)) {
        if (std::strcmp(sessionType, "wayland") == 0)
            return WheelSourceKind::Evdev;
        if (std::strcmp(sessionType, "x11") == 0)
            return WheelSourceKind::XInput;
    }
    if (IsSet(waylandDisplay))
        return WheelSourceKind::Evdev;
    return IsSet(display) ? WheelSourceKind::XInput : WheelSourceKind::Evdev;
}

WheelSource::WheelSource()
{
    const WheelSourceKind kind = ChooseWheelSource(std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"),
                                                   std::getenv("DISPLAY"));
    // A failed X11 start falls through to the kernel's devices rather than reporting its own
    // error.
    if (kind == WheelSourceKind::XInput && m_x11.Start() == X11WheelStart::Running)
        m_started = {WheelSourceKind::XInput, WheelSourceError::NoError};
    else
        m_started = {WheelSourceKind::Evdev, StartEvdev(m_evdev)};
}

const wchar_t* WheelSourceMessage(WheelSourceError error, TextLanguage language)
{
    switch (error) {
    case WheelSourceError::NoError:
        return L"";
    case WheelSourceError::NoInputAccess:
        return LookUpText(language, text::kWheelNoInputAccess);
    case WheelSourceError::NoInputDevices:
        return LookUpText(language, text::kWheelNoInputDevices);
    }
    // Reached only for a value outside the enum.
    return L"";
}
