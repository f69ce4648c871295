#include "linux/input/wheel_source.h"

#include <cstdlib>
#include <cstring>

#include "linux/input/evdev_source.h"
#include "linux/input/x11_wheel_source.h"

namespace {

constexpr char kInputFolder[] = "/dev/input";

bool IsSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

WheelSourceError StartEvdev()
{
    switch (StartEvdevSource(kInputFolder)) {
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

WheelSourceStart StartWheelSource()
{
    const WheelSourceKind kind = ChooseWheelSource(std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"),
                                                   std::getenv("DISPLAY"));
    if (kind == WheelSourceKind::XInput && StartX11WheelSource() == X11WheelStart::Running)
        return {WheelSourceKind::XInput, WheelSourceError::NoError};
    return {WheelSourceKind::Evdev, StartEvdev()};
}

void StopWheelSource()
{
    StopX11WheelSource();
    StopEvdevSource();
}

const wchar_t* WheelSourceMessage(WheelSourceError error, TextLanguage language)
{
    const bool german = language == TextLanguage::German;
    switch (error) {
    case WheelSourceError::NoError:
        return L"";
    case WheelSourceError::NoInputAccess:
        return german
            ? L"Sonaro kann das Mausrad auf dieser Wayland-Arbeitsfl\u00E4che nicht lesen: Dazu braucht es "
              L"Lesezugriff auf die Eingabeger\u00E4te unter /dev/input.\n\n"
              L"Nehmen Sie Ihr Benutzerkonto in die Gruppe \u201Einput\u201C auf "
              L"(sudo usermod -aG input $USER, danach ab- und wieder anmelden; Mitglieder dieser Gruppe "
              L"k\u00F6nnen jede Eingabe lesen), oder legen Sie in Ihrer Arbeitsumgebung Tasten oder "
              L"Maustasten auf die Befehle \u201Esonaro --step up\u201C und \u201Esonaro --step down\u201C.\n\n"
              L"Die Pfeiltasten wirken weiter, wo Sonaro sie lesen kann."
            : L"Sonaro cannot read the mouse wheel on this Wayland desktop: it needs read access to the "
              L"input devices in /dev/input.\n\n"
              L"Either add your user to the group \"input\" (sudo usermod -aG input $USER, then log out and "
              L"in again; members of that group can read every keystroke), or bind keys or mouse buttons "
              L"in your desktop's settings to the commands \"sonaro --step up\" and \"sonaro --step down\".\n\n"
              L"The arrow keys keep working where Sonaro can read them.";
    case WheelSourceError::NoInputDevices:
        return german
            ? L"Sonaro findet weder einen X-Server mit XInput 2.2 noch Eingabeger\u00E4te unter /dev/input "
              L"und kann das Mausrad daher nicht lesen.\n\n"
              L"Legen Sie in Ihrer Arbeitsumgebung Tasten oder Maustasten auf die Befehle "
              L"\u201Esonaro --step up\u201C und \u201Esonaro --step down\u201C."
            : L"Sonaro finds neither an X server with XInput 2.2 nor input devices in /dev/input, so it "
              L"cannot read the mouse wheel.\n\n"
              L"Bind keys or mouse buttons in your desktop's settings to the commands "
              L"\"sonaro --step up\" and \"sonaro --step down\".";
    }
    return L"";
}
