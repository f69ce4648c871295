// Bench: a wheel notch sent through the X server (XTest, Ctrl+Alt held) to a
// running Sonaro, timed until the sound server reports the sink changed,
// beside the time the same notch takes to reach an idle X client (a window
// of this program under the pointer).
//
//   sonaro_wheel_latency NOTCHES   prints "x_client_ms sink_ms" per notch
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <pulse/pulseaudio.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Limit for each of the two waits per notch, the X client's and the sink's; the sink's deadline
// starts only after the client wait ends.
constexpr int kNotchTimeoutMs = 2000;
// X core buttons 4 and 5 are the vertical wheel's up and down notches.
constexpr unsigned kWheelUp = 4;
constexpr unsigned kWheelDown = 5;

using Clock = std::chrono::steady_clock;
// Time of the latest sink change, set on the sound server's thread and read by the main loop; zero
// means none since the last reset.
std::atomic<long long> g_sinkChangedNs{0};

long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void OnSinkEvent(pa_context*, pa_subscription_event_type_t type, uint32_t, void*)
{
    // Only change events of sinks count; other facilities and new or removed sinks leave the stamp
    // as it is.
    if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SINK &&
        (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_CHANGE)
        g_sinkChangedNs.store(NowNs());
}

void OnState(pa_context* context, void* loop)
{
    // Subscribes to sink events once the context is ready, and on every state change wakes the
    // main thread waiting in pa_threaded_mainloop_wait.
    if (pa_context_get_state(context) == PA_CONTEXT_READY) {
        pa_context_set_subscribe_callback(context, OnSinkEvent, nullptr);
        pa_operation_unref(pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SINK, nullptr, nullptr));
    }
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

// Waits for an X event of the window; returns its arrival time or 0.
long long WaitForButton(Display* display, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Drains what Xlib already queued, discarding exposure events; the time taken is when the
        // press is dequeued here.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ButtonPress)
                return NowNs();
        }
        const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0)
            return 0;
        // Sleeps on the connection's socket until data arrives or the remaining time runs out,
        // then loops to read it.
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, left);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int notches = argc > 1 ? std::atoi(argv[1]) : 50;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "wheel_latency: no X display\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 300, 0, 0, 0);
    XSelectInput(display, window, ButtonPressMask | ExposureMask);
    XMapRaised(display, window);
    XSync(display, False);
    // Moves the pointer to the window's centre, 150,150 of its 300×300, so the fake wheel presses
    // land on it.
    XTestFakeMotionEvent(display, -1, 150, 150, CurrentTime);

    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_start(loop);
    pa_threaded_mainloop_lock(loop);
    pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop), "wheel-latency");
    pa_context_set_state_callback(context, OnState, loop);
    pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    while (pa_context_get_state(context) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        pa_threaded_mainloop_wait(loop);
    // Read while still holding the lock, since the mainloop thread may change the state once the
    // lock is released.
    const bool ready = pa_context_get_state(context) == PA_CONTEXT_READY;
    pa_threaded_mainloop_unlock(loop);
    if (!ready) {
        std::fprintf(stderr, "wheel_latency: no sound server\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the subscription is in place

    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    // Pressed once for the whole run, and released in reverse order after the loop.
    XTestFakeKeyEvent(display, control, True, CurrentTime);
    XTestFakeKeyEvent(display, alt, True, CurrentTime);
    XSync(display, False);
    int missed = 0;
    for (int i = 0; i < notches; ++i) {
        const unsigned button = i % 2 == 0 ? kWheelDown : kWheelUp; // stays clear of both ends
        // Cleared before each send so that a stamp left from the previous notch is not taken for
        // this one.
        g_sinkChangedNs.store(0);
        const long long sent = NowNs();
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
        XFlush(display);
        // The callback thread writes the sink stamp meanwhile, so waiting on X first neither
        // delays nor skews the sink time.
        const long long atClient = WaitForButton(display, kNotchTimeoutMs);
        long long atSink = 0;
        const auto deadline = Clock::now() + std::chrono::milliseconds(kNotchTimeoutMs);
        while (!(atSink = g_sinkChangedNs.load()) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        // A notch missing either answer prints no line and skips the settle pause below.
        if (!atClient || !atSink) {
            ++missed;
            continue;
        }
        std::printf("%.3f %.3f\n", (atClient - sent) / 1e6, (atSink - sent) / 1e6);
        std::this_thread::sleep_for(std::chrono::milliseconds(30)); // let the popup's work settle
    }
    XTestFakeKeyEvent(display, alt, False, CurrentTime);
    XTestFakeKeyEvent(display, control, False, CurrentTime);
    XSync(display, False);
    if (missed)
        std::fprintf(stderr, "wheel_latency: %d notches without an answer\n", missed);
    return 0;
}
