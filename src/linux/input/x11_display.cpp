#include "linux/input/x11_display.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> g_lost{false};
std::atomic<void (*)()> g_lostHandler{nullptr};

int NoteIOError(Display*)
{
    return 0; // Xlib's own message would only say what the handler says
}

void OnConnectionLost(Display*, void*)
{
    if (g_lost.exchange(true))
        return;
    if (void (*handler)() = g_lostHandler.load())
        handler();
}

} // namespace

UniqueDisplay OpenInputDisplay()
{
    static std::once_flag threadsReady;
    std::call_once(threadsReady, [] { XInitThreads(); });
    UniqueDisplay display(XOpenDisplay(nullptr));
    if (display)
        FollowConnectionLoss(display.get());
    return display;
}

void FollowConnectionLoss(Display* display)
{
    XSetIOErrorExitHandler(display, OnConnectionLost, nullptr);
}

bool X11DisplayLost()
{
    return g_lost.load();
}

void SetX11DisplayLostHandler(void (*handler)())
{
    g_lostHandler.store(handler);
    // Process-wide: the default prints and the per-connection handler
    // above decides; set here, after Qt has set its own.
    XSetIOErrorHandler(NoteIOError);
}
