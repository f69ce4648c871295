#include "linux/input/x11_wheel_source.h"

#include <X11/extensions/XInput2.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <thread>

#include "linux/handles/unique_fd.h"
#include "core/input/hotkey_combo.h"
#include "linux/input/key_events.h"
#include "linux/input/key_source.h"
#include "linux/input/wheel_event.h"
#include "linux/input/x11_display.h"
#include "linux/input/x11_key_table.h"

namespace {

// The core protocol's wheel buttons; 6 and 7 are the horizontal wheel.
constexpr int kButtonMiddle = 2;
constexpr int kButtonWheelUp = 4;
constexpr int kButtonWheelDown = 5;
// After this long without an event the keys down are asked of the server
// once: a release the events cannot show (a second keyboard letting go of
// a key the first still holds) is mended before the next notch.
constexpr int kQuietResyncMs = 1000;

// The keys as the raw events tell them, on the thread's own connection, in
// the order the server saw them: a notch or an arrow press is judged with
// the modifiers down at that moment, however late the thread comes to it.
struct RawKeys {
    KeyTable table;
    KeycodeSet down;
    uint32_t bits = 0;

    void Publish()
    {
        bits = TrackedKeysIn(table, down);
        PublishKeysDown(bits);
    }
    void Reload(Display* display)
    {
        char keymap[32] = {};
        XQueryKeymap(display, keymap);
        down = KeycodesOfKeymap(keymap);
        Publish();
    }
};

void HandleRawEvent(RawKeys& keys, const XIRawEvent& raw, int type)
{
    if (type == XI_RawKeyPress || type == XI_RawKeyRelease) {
        if (raw.detail < 0 || raw.detail > 255)
            return;
        const bool wasDown = HasKeycode(keys.down, raw.detail);
        if (type == XI_RawKeyPress)
            AddKeycode(keys.down, raw.detail);
        else
            RemoveKeycode(keys.down, raw.detail);
        keys.Publish();
        if (type == XI_RawKeyPress && !wasDown) {
            for (TrackedKey arrow : {TrackedKey::Up, TrackedKey::Down}) {
                if (HasKeycode(KeycodesOf(keys.table, arrow), raw.detail))
                    NoteArrowPress(arrow, keys.bits);
            }
        }
        return;
    }
    // Wheels that scroll smoothly still send these emulated buttons (flagged
    // XIPointerEmulated) beside their valuators: one notch each.
    if (raw.detail == kButtonWheelUp)
        ApplyWheelDelta(static_cast<uint16_t>(kWheelNotch), HeldOf(keys.bits));
    else if (raw.detail == kButtonWheelDown)
        ApplyWheelDelta(static_cast<uint16_t>(-kWheelNotch), HeldOf(keys.bits));
    else if (raw.detail == kButtonMiddle)
        ApplyMiddleClick(HeldOf(keys.bits));
}

void HandleEvent(Display* display, int xiOpcode, RawKeys& keys, XEvent& event)
{
    // A new layout (setxkbmap, xmodmap) moves the keysyms: the keys down
    // stay, what they stand for is read again.
    if (event.type == MappingNotify && event.xmapping.request != MappingPointer) {
        XRefreshKeyboardMapping(&event.xmapping);
        keys.table = LoadKeyTable(display);
        keys.Publish();
        return;
    }
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != xiOpcode || !XGetEventData(display, cookie))
        return;
    if (cookie->evtype == XI_RawButtonPress || cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease)
        HandleRawEvent(keys, *static_cast<const XIRawEvent*>(cookie->data), cookie->evtype);
    XFreeEventData(display, cookie);
}

// `mode` QueuedAfterFlush reads what the server has sent; QueuedAlready
// takes only what Xlib holds already.
bool DrainEvents(Display* display, int xiOpcode, RawKeys& keys, int mode)
{
    bool any = false;
    while (!X11DisplayLost() && XEventsQueued(display, mode) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        HandleEvent(display, xiOpcode, keys, event);
        any = true;
    }
    return any;
}

// The server answers in order: every event before the query's reply is
// queued by the time it returns. Those are handled first, then the keymap
// (which already counts them) replaces what the events said.
void Resync(Display* display, int xiOpcode, RawKeys& keys)
{
    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    DrainEvents(display, xiOpcode, keys, QueuedAlready);
    keys.down = KeycodesOfKeymap(keymap);
    keys.Publish();
}

void RunWheelThread(Display* display, int xiOpcode, int wakeFd, RawKeys keys)
{
    bool quietSinceResync = true;
    for (;;) {
        if (DrainEvents(display, xiOpcode, keys, QueuedAfterFlush))
            quietSinceResync = false;
        if (X11DisplayLost())
            return; // the program ends; nothing more comes on this connection
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = poll(fds, 2, quietSinceResync ? -1 : kQuietResyncMs);
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[1].revents != 0)
            return;
        if (ready == 0) {
            Resync(display, xiOpcode, keys);
            quietSinceResync = true;
        }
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
    // Xlib follows keyboard mapping changes (and reports them as
    // MappingNotify) only once its XKB side is loaded, which the first
    // keysym lookup does.
    XKeysymToKeycode(display.get(), 0);
    RawKeys keys;
    keys.table = LoadKeyTable(display.get());
    // Keys already held when the events start: the events only say what
    // changes. Events queued meanwhile are older and change nothing of it.
    keys.Reload(display.get());
    m_running = std::make_unique<Running>();
    m_running->display = std::move(display);
    m_running->wake = std::move(wake);
    SelectKeySource(KeySource::Events);
    // From here on only the thread touches the connection, until the join.
    m_running->thread =
        std::thread(RunWheelThread, m_running->display.get(), xiOpcode, m_running->wake.get(), keys);
    return X11WheelStart::Running;
}

// When the X server goes away the thread ends by itself (X11DisplayLost),
// so the join returns.
void X11WheelSource::Stop()
{
    if (!m_running)
        return;
    const uint64_t one = 1;
    // An eventfd write of 1 cannot fail short of an overflow no one reaches.
    (void)!write(m_running->wake.get(), &one, sizeof one);
    m_running->thread.join();
    SelectKeySource(KeySource::X11Keymap);
    ClearKeyEvents();
    m_running.reset();
}
