#include "linux/input/x11_keymap.h"

#include <mutex>

#include "linux/input/x11_display.h"
#include "linux/input/x11_key_table.h"

namespace {

// Asked only while no wheel source follows the key events, from any thread;
// one connection under a lock costs a round trip per question.
std::mutex g_mutex;
// Open until the process ends and never closed by a static destructor: at
// exit the server may be gone already (the session ending), and Xlib's
// fatal-error handler would then call exit() from within exit().
Display* g_display = nullptr;
bool g_openTried = false;
KeyTable g_table;

// Called with the lock held: the connection, or nullptr when there is no
// display. Opened once; without a display Sonaro's windows cannot exist
// either, so there is nothing to come back for.
Display* KeymapDisplay()
{
    if (!g_openTried) {
        g_openTried = true;
        g_display = OpenInputDisplay().release();
        if (g_display) {
            // Xlib follows keyboard mapping changes (and reports them as
            // MappingNotify) only once its XKB side is loaded, which the
            // first keysym lookup does.
            XKeysymToKeycode(g_display, 0);
            g_table = LoadKeyTable(g_display);
        }
    }
    return g_display;
}

// A new layout (setxkbmap, a layout switch with other keycodes, xmodmap)
// moves the keysyms: reread the table when the server says so.
void FollowMappingChanges(Display* display)
{
    bool changed = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MappingNotify && event.xmapping.request != MappingPointer) {
            XRefreshKeyboardMapping(&event.xmapping);
            changed = true;
        }
    }
    if (changed)
        g_table = LoadKeyTable(display);
}

} // namespace

bool X11KeyDown(TrackedKey key)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Display* display = KeymapDisplay();
    if (!display)
        return false;
    FollowMappingChanges(display);
    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    // After the query: a mapping change made before it is sure to have
    // arrived by its reply.
    FollowMappingChanges(display);
    return AnyKeycodeDown(KeycodesOf(g_table, key), keymap);
}
