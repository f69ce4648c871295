#include "linux/input/x11_wheel_source.h"

// Before Xlib, whose macro None would break the core's enums.
#include "linux/input/wheel_event.h"

#include <X11/extensions/XInput2.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>
#include <thread>

#include "linux/handles/unique_fd.h"
#include "linux/input/x11_display.h"
#include "linux/input/x11_keymap.h"

namespace {

// The core protocol's wheel buttons; 6 and 7 are the horizontal wheel.
constexpr int kButtonWheelUp = 4;
constexpr int kButtonWheelDown = 5;

void HandleRawEvent(const XIRawEvent& raw, int type)
{
    if (type == XI_RawKeyPress) {
        X11NoteKeyPress(raw.detail);
        return;
    }
    if (type == XI_RawKeyRelease) {
        X11NoteKeyRelease(raw.detail);
        return;
    }
    // Wheels that scroll smoothly still send these emulated buttons (flagged
    // XIPointerEmulated) beside their valuators: one notch each.
    if (raw.detail != kButtonWheelUp && raw.detail != kButtonWheelDown)
        return;
    // The modifiers as the raw key events before this one left them, not as
    // the server has them by now: a thread that comes late to a notch must
    // not lose it to a Ctrl+Alt let go since, nor step for a plain notch
    // followed at once by Ctrl+Alt.
    HeldModifiers held;
    held.control = X11RawKeyDown(TrackedKey::Control);
    held.alt = X11RawKeyDown(TrackedKey::Alt);
    held.shift = X11RawKeyDown(TrackedKey::Shift);
    ApplyWheelDeltaHeld(static_cast<uint16_t>(raw.detail == kButtonWheelUp ? kWheelNotch : -kWheelNotch), held);
}

void DrainEvents(Display* display, int xiOpcode)
{
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != xiOpcode || !XGetEventData(display, cookie))
            continue;
        if (cookie->evtype == XI_RawButtonPress || cookie->evtype == XI_RawKeyPress ||
            cookie->evtype == XI_RawKeyRelease)
            HandleRawEvent(*static_cast<const XIRawEvent*>(cookie->data), cookie->evtype);
        XFreeEventData(display, cookie);
    }
}

void RunWheelThread(Display* display, int xiOpcode, int wakeFd)
{
    for (;;) {
        DrainEvents(display, xiOpcode);
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents != 0)
            return;
    }
}

bool SelectRawEvents(Display* display, int* xiOpcode)
{
    int event = 0;
    int error = 0;
    if (!XQueryExtension(display, "XInputExtension", xiOpcode, &event, &error))
        return false;
    // 2.2 and not less: a client that asks for 2.0 misses raw events while
    // another client holds a grab.
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2))
        return false;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XSync(display, False);
    return true;
}

} // namespace

struct X11WheelSource::Running {
    UniqueDisplay display;
    UniqueFd wake;
    std::thread thread;
};

X11WheelSource::X11WheelSource() = default;

X11WheelSource::~X11WheelSource()
{
    Stop();
}

X11WheelStart X11WheelSource::Start()
{
    if (m_running)
        return X11WheelStart::Running;
    UniqueDisplay display = OpenInputDisplay();
    if (!display)
        return X11WheelStart::NoDisplay;
    int xiOpcode = 0;
    if (!SelectRawEvents(display.get(), &xiOpcode))
        return X11WheelStart::NoXInput22;
    UniqueFd wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake)
        return X11WheelStart::NoDisplay;
    m_running = std::make_unique<Running>();
    m_running->display = std::move(display);
    m_running->wake = std::move(wake);
    X11FollowRawKeys(true);
    // From here on only the thread touches the connection, until the join.
    m_running->thread = std::thread(RunWheelThread, m_running->display.get(), xiOpcode, m_running->wake.get());
    return X11WheelStart::Running;
}

// When the X server goes away, Xlib's I/O error handler calls exit() from
// whichever connection notices, possibly this thread's; exit() runs no
// destructor of an object on a stack, so nothing here joins a thread that
// is ending the process.
void X11WheelSource::Stop()
{
    if (!m_running)
        return;
    const uint64_t one = 1;
    // An eventfd write of 1 cannot fail short of an overflow no one reaches.
    (void)!write(m_running->wake.get(), &one, sizeof one);
    m_running->thread.join();
    X11FollowRawKeys(false);
    m_running.reset();
}
