// How long a wheel notch sent through the X server takes to change the sound
// server's sink, against the same notch reaching an idle X client. Run inside
// tools/linuxbench.sh:
//
//   wheel_latency_bench [--notches N] [--external]
//
// By default the X11 wheel source and the mixer run in this process, as in the
// program; --external leaves the stepping to a Sonaro already running on the
// bench. Ctrl+Alt is held through XTEST, the pointer rests on a full-screen
// window of an idle client, and each notch (up and down in turn, from 50 %)
// is timed from its sending to
//   - the idle client's ButtonPress, and
//   - the sound server's change event that shows both channels moved
// (a libpulse client of its own, so the figure includes the server's round).
// Prints one "name value" line per figure, in milliseconds.
// Qt before Xlib: Xlib's macros (None, KeyPress) would break Qt's enums.
#include "linux/volume/pulse_mixer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "linux/input/x11_wheel_source.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultNotches = 50;
constexpr int kDeadlineMs = 5000;
constexpr int kConnectDeadlineMs = 20000;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

bool WaitForFlag(const std::atomic<bool>& done, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done.load()) {
        if (Clock::now() > end)
            return false;
        // The times are taken where the news arrives, not here.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// A libpulse client that notes when the default sink's both channels have
// moved away from a baseline.
class SinkWatch {
public:
    bool Connect()
    {
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop)
            return false;
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "wheel latency bench");
        pa_context_set_state_callback(m_context, OnState, this);
        pa_context_set_subscribe_callback(m_context, OnEvent, this);
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0 ||
            pa_threaded_mainloop_start(m_loop) < 0)
            return false;
        if (!WaitForFlag(m_ready, kConnectDeadlineMs))
            return false;
        pa_threaded_mainloop_lock(m_loop);
        pa_operation_unref(pa_context_subscribe(m_context, PA_SUBSCRIPTION_MASK_SINK, nullptr, nullptr));
        pa_threaded_mainloop_unlock(m_loop);
        return true;
    }
    ~SinkWatch()
    {
        if (m_loop)
            pa_threaded_mainloop_stop(m_loop);
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_threaded_mainloop_free(m_loop);
    }

    // Reads the default sink now and arms the watch against it.
    bool Arm()
    {
        m_baselineRead = false;
        m_changed = false;
        pa_threaded_mainloop_lock(m_loop);
        pa_operation_unref(pa_context_get_sink_info_by_name(m_context, "@DEFAULT_SINK@", OnBaseline, this));
        pa_threaded_mainloop_unlock(m_loop);
        return WaitForFlag(m_baselineRead, kDeadlineMs);
    }
    // The arrival of the change event that showed both channels moved.
    bool WaitChanged(Clock::time_point* at)
    {
        if (!WaitForFlag(m_changed, kDeadlineMs))
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        *at = m_changedAt;
        return true;
    }
    // Sets the default sink to this share of the normal volume.
    void SetAll(double share)
    {
        pa_cvolume volume;
        pa_cvolume_set(&volume, 2, static_cast<pa_volume_t>(PA_VOLUME_NORM * share));
        pa_threaded_mainloop_lock(m_loop);
        pa_operation_unref(pa_context_set_sink_volume_by_name(m_context, "@DEFAULT_SINK@", &volume, nullptr, nullptr));
        pa_threaded_mainloop_unlock(m_loop);
    }

private:
    static void OnState(pa_context* context, void* self)
    {
        if (pa_context_get_state(context) == PA_CONTEXT_READY)
            static_cast<SinkWatch*>(self)->m_ready = true;
    }
    static void OnEvent(pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* raw)
    {
        auto* self = static_cast<SinkWatch*>(raw);
        if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK ||
            (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_CHANGE)
            return;
        // Answers come in the order asked: each belongs to the oldest time.
        self->m_eventTimes.push_back(Clock::now());
        pa_operation_unref(pa_context_get_sink_info_by_index(context, index, OnSink, self));
    }
    static void OnSink(pa_context*, const pa_sink_info* info, int eol, void* raw)
    {
        auto* self = static_cast<SinkWatch*>(raw);
        if (eol || !info || self->m_eventTimes.empty())
            return;
        const Clock::time_point at = self->m_eventTimes.front();
        self->m_eventTimes.pop_front();
        if (!self->m_baselineRead || self->m_changed || info->index != self->m_sink)
            return;
        for (uint8_t c = 0; c < info->volume.channels && c < self->m_baseline.channels; ++c) {
            if (info->volume.values[c] == self->m_baseline.values[c])
                return;
        }
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_changedAt = at;
        self->m_changed = true;
    }
    static void OnBaseline(pa_context*, const pa_sink_info* info, int eol, void* raw)
    {
        auto* self = static_cast<SinkWatch*>(raw);
        if (eol || !info)
            return;
        self->m_baseline = info->volume;
        self->m_sink = info->index;
        self->m_baselineRead = true;
    }

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_baselineRead{false};
    std::atomic<bool> m_changed{false};
    pa_cvolume m_baseline{};
    uint32_t m_sink = PA_INVALID_INDEX;
    std::deque<Clock::time_point> m_eventTimes; // touched on libpulse's thread only
    std::mutex m_mutex;
    Clock::time_point m_changedAt;
};

// A client with a full-screen window under the pointer that only listens.
class IdleClient {
public:
    bool Open()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return false;
        const int screen = DefaultScreen(m_display);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = ButtonPressMask | StructureNotifyMask;
        m_window = XCreateWindow(m_display, RootWindow(m_display, screen), 0, 0, DisplayWidth(m_display, screen),
                                 DisplayHeight(m_display, screen), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWEventMask, &attributes);
        XMapRaised(m_display, m_window);
        XEvent event;
        do {
            XWindowEvent(m_display, m_window, StructureNotifyMask, &event);
        } while (event.type != MapNotify);
        return true;
    }
    ~IdleClient()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    // The arrival of the next ButtonPress.
    bool WaitButton(Clock::time_point* at)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
        for (;;) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == ButtonPress) {
                    *at = Clock::now();
                    return true;
                }
            }
            const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            if (left <= 0)
                return false;
            pollfd readable{ConnectionNumber(m_display), POLLIN, 0};
            poll(&readable, 1, left);
        }
    }

private:
    Display* m_display = nullptr;
    Window m_window = 0;
};

struct Figures {
    std::vector<double> toClient;
    std::vector<double> toSink;
    std::vector<double> added;
};

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(share * (values.size() - 1) + 0.5));
    return values[index];
}

void Report(const char* name, const std::vector<double>& values)
{
    std::printf("%s_median_ms %.3f\n", name, Percentile(values, 0.5));
    std::printf("%s_p90_ms %.3f\n", name, Percentile(values, 0.9));
}

} // namespace

int main(int argc, char** argv)
{
    int notches = kDefaultNotches;
    bool external = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--notches") == 0 && i + 1 < argc)
            notches = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--external") == 0)
            external = true;
        else {
            std::fprintf(stderr, "usage: %s [--notches N] [--external]\n", argv[0]);
            return 2;
        }
    }
    if (!std::getenv("SONARO_PRIVATE_PULSE")) {
        std::fprintf(stderr, "run this inside tools/linuxbench.sh: it changes the sound server's volume\n");
        return 2;
    }

    SinkWatch sink;
    if (!sink.Connect()) {
        std::fprintf(stderr, "no sound server\n");
        return 1;
    }
    sink.SetAll(0.5);
    std::unique_ptr<PulseMixer> mixer;
    std::unique_ptr<X11WheelSource> source;
    if (!external) {
        mixer = std::make_unique<PulseMixer>();
        if (!mixer->IsRunning() || !mixer->WaitForSink(kConnectDeadlineMs)) {
            std::fprintf(stderr, "the mixer found no sink\n");
            return 1;
        }
        WriteOptionBOOL(opt::kTriggerMouseWheel, 1);
        source = std::make_unique<X11WheelSource>();
        if (source->Start() != X11WheelStart::Running) {
            std::fprintf(stderr, "no X server with XInput 2.2\n");
            return 1;
        }
    }

    IdleClient client;
    Display* injector = XOpenDisplay(nullptr);
    int xtestEvent = 0, xtestError = 0, major = 0, minor = 0;
    if (!client.Open() || !injector || !XTestQueryExtension(injector, &xtestEvent, &xtestError, &major, &minor)) {
        std::fprintf(stderr, "no X server with XTEST\n");
        return 1;
    }
    const KeyCode control = XKeysymToKeycode(injector, XK_Control_L);
    const KeyCode alt = XKeysymToKeycode(injector, XK_Alt_L);
    XTestFakeMotionEvent(injector, -1, 10, 10, 0);
    XTestFakeKeyEvent(injector, control, True, 0);
    XTestFakeKeyEvent(injector, alt, True, 0);
    XSync(injector, False);

    Figures figures;
    int failures = 0;
    for (int i = 0; i < notches; ++i) {
        const unsigned button = i % 2 == 0 ? 4 : 5;
        if (mixer)
            mixer->WaitForWrites(kDeadlineMs);
        if (!sink.Arm()) {
            ++failures;
            continue;
        }
        const Clock::time_point sent = Clock::now();
        XTestFakeButtonEvent(injector, button, True, 0);
        XTestFakeButtonEvent(injector, button, False, 0);
        XFlush(injector);
        Clock::time_point atClient;
        Clock::time_point atSink;
        if (!client.WaitButton(&atClient) || !sink.WaitChanged(&atSink)) {
            ++failures;
            continue;
        }
        figures.toClient.push_back(Ms(atClient - sent));
        figures.toSink.push_back(Ms(atSink - sent));
        figures.added.push_back(Ms(atSink - atClient));
    }

    XTestFakeKeyEvent(injector, alt, False, 0);
    XTestFakeKeyEvent(injector, control, False, 0);
    XSync(injector, False);
    XCloseDisplay(injector);
    source.reset();
    mixer.reset();

    std::printf("notches %zu\n", figures.added.size());
    std::printf("missed %d\n", failures);
    Report("notch_to_idle_client", figures.toClient);
    Report("notch_to_sink_changed", figures.toSink);
    Report("added_by_sonaro", figures.added);
    return failures == 0 ? 0 : 1;
}
