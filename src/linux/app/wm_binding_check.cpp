/*
 * Checks on a private X connection whether another client already holds a passive grab of wheel
 * buttons 4 and 5 with the chosen modifiers, and warns on stderr once if so. The constructor
 * starts a thread running WindowManagerBindsWheel, which tries the grab on the root window first.
 * If a window manager announces itself, it then maps an iconic probe window, waits for the
 * reparent that names its frame, and retries the grab on that frame until one fails or the wait
 * ends. The destructor sets the shared stop flag, which both wait loops test on each turn, and
 * then joins the thread.
 */
#include "linux/app/wm_binding_check.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <poll.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;
// How long a window manager may take to frame the probe window, and then to
// put its grabs on the frame (openbox does that just after the reparent).
constexpr auto kFrameWait = std::chrono::milliseconds(5000);
constexpr auto kGrabWait = std::chrono::milliseconds(2000);
// Each wait loop sleeps up to this long on the connection's socket between checks, so a quiet
// frame wait makes about 5000 / 20 = 250 turns.
constexpr int kPollMs = 20;
// A passive grab of either button counts as taken.
constexpr uint8_t kWheelButtons[] = {4, 5};
constexpr uint32_t kIconicState = 3;
constexpr uint32_t kStateHint = 2;

// Closes the connection on every return path of WindowManagerBindsWheel.
struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// xcb replies are malloc'd and freed with std::free; a failed request gives a null reply and an
// empty pointer.
template <typename T>
std::unique_ptr<T, decltype(&std::free)> Reply(T* reply)
{
    return {reply, &std::free};
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    // With only_if_exists 0 the server creates an unknown atom; a failed reply yields XCB_NONE.
    auto reply = Reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name),
                                             nullptr));
    return reply ? reply->atom : XCB_NONE;
}

uint16_t Modifiers(const WheelOptions& options)
{
    // Alt is taken as XCB_MOD_MASK_1; for example control and alt give CONTROL | MOD1.
    return static_cast<uint16_t>((options.control ? XCB_MOD_MASK_CONTROL : 0) | (options.alt ? XCB_MOD_MASK_1 : 0)
                                 | (options.shift ? XCB_MOD_MASK_SHIFT : 0));
}

// A passive grab of the same button and modifiers by another client makes
// ours fail with BadAccess. One that succeeds is let go at once.
bool GrabbedByOthers(xcb_connection_t* c, xcb_window_t window, uint16_t modifiers)
{
    bool taken = false;
    for (uint8_t button : kWheelButtons) {
        xcb_generic_error_t* error = xcb_request_check(
            c, xcb_grab_button_checked(c, 0, window, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                       XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, button, modifiers));
        // Only BadAccess marks the button as taken; other errors are freed and ignored.
        if (error) {
            taken = taken || error->error_code == XCB_ACCESS;
            std::free(error);
        } else {
            // The ungrab is unchecked, so it only queues until the flush below.
            xcb_ungrab_button(c, button, window, modifiers);
        }
    }
    // Sends the queued ungrabs so no grab of ours stays on the window.
    xcb_flush(c);
    return taken;
}

// A window manager announces itself with a window on the root that names
// itself; without one a mapped probe window would simply show.
bool WindowManagerThere(xcb_connection_t* c, xcb_window_t root)
{
    // The root's property must point at a window whose own property points back at itself; a stale
    // root property left by a window manager that has gone fails the second read.
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    auto rootValue = Reply(xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // Four bytes is exactly one 32-bit window id.
    if (!rootValue || xcb_get_property_value_length(rootValue.get()) != 4)
        return false;
    const xcb_window_t child = *static_cast<xcb_window_t*>(xcb_get_property_value(rootValue.get()));
    auto childValue = Reply(xcb_get_property_reply(c, xcb_get_property(c, 0, child, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    return childValue && xcb_get_property_value_length(childValue.get()) == 4
        && *static_cast<xcb_window_t*>(xcb_get_property_value(childValue.get())) == child;
}

void Pause(xcb_connection_t* c)
{
    // Returns early when the socket becomes readable, so a reparent is handled without waiting out
    // the full interval.
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    poll(&fd, 1, kPollMs);
}

// Window managers grab their bindings on the frames of the windows they
// manage, not on the root: have one frame an iconic window (never shown, in
// no task bar) and look at its frame.
bool FrameGrabbed(xcb_connection_t* c, const xcb_screen_t* screen, uint16_t modifiers, const std::atomic<bool>& stop)
{
    // STRUCTURE_NOTIFY on the probe is what delivers the reparent event the frame is read from.
    const xcb_window_t probe = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_EVENT_MASK, &events);
    // WM_HINTS has nine 32-bit fields: flags set to the state hint, then the initial state set to
    // iconic.
    const uint32_t hints[9] = {kStateHint, 0, kIconicState, 0, 0, 0, 0, 0, 0};
    const xcb_atom_t wmHints = Atom(c, "WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, probe, wmHints, wmHints, 32, 9, hints);
    const xcb_atom_t states[2] = {Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), Atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, probe, Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
    xcb_map_window(c, probe);
    xcb_flush(c);

    xcb_window_t frame = XCB_NONE;
    const auto framed = Clock::now() + kFrameWait;
    while (frame == XCB_NONE && !stop && !xcb_connection_has_error(c) && Clock::now() < framed) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            // The mask drops the sent-event bit; the last reparent in a batch wins.
            if ((event->response_type & 0x7f) == XCB_REPARENT_NOTIFY)
                frame = reinterpret_cast<xcb_reparent_notify_event_t*>(event)->parent;
            std::free(event);
        }
        if (frame == XCB_NONE)
            Pause(c);
    }
    // A frame equal to the root means the window was not framed, so no grab is tried; grabs are
    // retried because they may come just after the reparent.
    bool taken = false;
    const auto grabbed = Clock::now() + kGrabWait;
    while (frame != XCB_NONE && frame != screen->root && !taken && !stop && !xcb_connection_has_error(c)
           && Clock::now() < grabbed) {
        taken = GrabbedByOthers(c, frame, modifiers);
        if (!taken)
            Pause(c);
    }
    // The probe is destroyed on every path, including timeout and stop.
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return taken;
}

std::string CombinationName(const WheelOptions& options)
{
    std::string name;
    // For example control and shift give "Ctrl+Shift+wheel"; no modifiers give just "wheel".
    for (const auto& [on, key] : {std::pair{options.control, "Ctrl+"}, {options.alt, "Alt+"}, {options.shift, "Shift+"}})
        if (on)
            name += key;
    return name + "wheel";
}

} // namespace

bool WindowManagerBindsWheel(const WheelOptions& options, const std::atomic<bool>& stop)
{
    int screenNumber = 0;
    // A null display name connects to $DISPLAY and fills in its default screen number.
    Connection connection(xcb_connect(nullptr, &screenNumber));
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c))
        return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Walks to that screen; if the setup lists fewer screens, the check gives false.
    for (int i = 0; i < screenNumber && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (it.rem <= 0)
        return false;
    const uint16_t modifiers = Modifiers(options);
    // A grab on the root decides alone, without looking for a window manager.
    if (GrabbedByOthers(c, it.data->root, modifiers))
        return true;
    // The probe is only mapped when a window manager is there, since otherwise it would simply
    // show.
    return WindowManagerThere(c, it.data->root) && FrameGrabbed(c, it.data, modifiers, stop);
}

WindowManagerBindingCheck::WindowManagerBindingCheck(const WheelOptions& options)
{
    // Under Wayland the compositor's own bindings are out of an X client's
    // sight; XWayland's window manager says nothing about them.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Returning here leaves m_thread unjoinable, so the destructor skips the join.
    if (!options.trigger || !display || !display[0] || (wayland && wayland[0]))
        return;
    // The thread reads m_stop through this; the destructor joins it before members are destroyed.
    // Options are copied in.
    m_thread = std::thread([this, options] {
        if (!WindowManagerBindsWheel(options, m_stop))
            return;
        const std::string combination = CombinationName(options);
        std::fprintf(stderr,
                     "sonaro: the window manager binds %s itself; Sonaro passes the wheel on, so each notch also "
                     "does the window manager's action (openbox's stock configuration switches desktops). Choose "
                     "another combination in Sonaro's settings, or remove the binding from the window manager's "
                     "configuration.\n",
                     combination.c_str());
    });
}

WindowManagerBindingCheck::~WindowManagerBindingCheck()
{
    // Set before the join so the wait loops end early instead of running out their timeouts.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}
