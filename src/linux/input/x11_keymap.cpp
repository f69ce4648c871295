#include "linux/input/x11_keymap.h"

#include <atomic>
#include <mutex>

#include "linux/input/x11_display.h"
#include "linux/input/x11_key_table.h"

namespace {

// The main thread (arrow keys) and the wheel source's thread both ask; one
// connection under a lock costs a round trip per question and nothing else.
std::mutex g_mutex;
// Open until the process ends and never closed by a static destructor: at
// exit the server may be gone already (the session ending), and Xlib's
// fatal-error handler would then call exit() from within exit().
Display* g_display = nullptr;
bool g_openTried = false;
KeyTable g_table;

// Keycodes pressed since their key was last asked about, and keycodes down
// by the raw events. Written by the wheel source's thread without the lock.
std::atomic<uint64_t> g_pressed[4];
std::atomic<uint64_t> g_rawDown[4];
std::atomic<bool> g_followingRawKeys{false};

bool AnyOf(const std::atomic<uint64_t> (&bits)[4], const KeycodeSet& keycodes)
{
    for (int i = 0; i < 4; ++i) {
        if (bits[i].load() & keycodes.words[i])
            return true;
    }
    return false;
}

// The raw events miss only a key already held when the source started, so
// for the arrow keys "no raw press seen" is as good as "up". The modifiers
// always ask the server: they are read at a wheel event, where being exact
// matters more than a round trip.
bool SurelyUp(TrackedKey key, const KeycodeSet& keycodes)
{
    if (key != TrackedKey::Up && key != TrackedKey::Down)
        return false;
    return g_followingRawKeys.load() && !AnyOf(g_rawDown, keycodes) && !AnyOf(g_pressed, keycodes);
}

void LoadKeyTable(Display* display)
{
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    int perKeycode = 0;
    KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(minKeycode), maxKeycode - minKeycode + 1,
                                       &perKeycode);
    g_table = BuildKeyTable(minKeycode, maxKeycode, syms, perKeycode);
    if (syms)
        XFree(syms);
}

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
            LoadKeyTable(g_display);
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
        LoadKeyTable(display);
}

} // namespace

bool X11KeyDown(TrackedKey key)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Display* display = KeymapDisplay();
    if (!display)
        return false;
    FollowMappingChanges(display);
    if (SurelyUp(key, KeycodesOf(g_table, key)))
        return false;
    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    // After the query: a mapping change made before it is sure to have
    // arrived by its reply.
    FollowMappingChanges(display);
    return AnyKeycodeDown(KeycodesOf(g_table, key), keymap);
}

bool X11TakePress(TrackedKey key)
{
    KeycodeSet keycodes;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        Display* display = KeymapDisplay();
        if (!display)
            return false;
        FollowMappingChanges(display);
        keycodes = KeycodesOf(g_table, key);
    }
    bool pressed = false;
    for (int i = 0; i < 4; ++i) {
        if (keycodes.words[i] == 0)
            continue;
        const uint64_t before = g_pressed[i].fetch_and(~keycodes.words[i]);
        pressed = pressed || (before & keycodes.words[i]) != 0;
    }
    return pressed;
}

void X11NoteKeyPress(int keycode)
{
    if (keycode < 0 || keycode > 255)
        return;
    g_rawDown[keycode / 64].fetch_or(uint64_t{1} << (keycode % 64));
    g_pressed[keycode / 64].fetch_or(uint64_t{1} << (keycode % 64));
}

void X11NoteKeyRelease(int keycode)
{
    if (keycode < 0 || keycode > 255)
        return;
    g_rawDown[keycode / 64].fetch_and(~(uint64_t{1} << (keycode % 64)));
}

void X11FollowRawKeys(bool following)
{
    char keymap[32] = {};
    if (following) {
        // Raw events are selected already: a change after this query comes
        // as an event, a change before it is in the answer.
        std::lock_guard<std::mutex> lock(g_mutex);
        if (Display* display = KeymapDisplay())
            XQueryKeymap(display, keymap);
    }
    for (int i = 0; i < 4; ++i) {
        uint64_t word = 0;
        for (int b = 0; b < 8; ++b)
            word |= static_cast<uint64_t>(static_cast<unsigned char>(keymap[i * 8 + b])) << (8 * b);
        g_rawDown[i].store(word);
    }
    g_followingRawKeys.store(following);
}

bool X11RawKeyDown(TrackedKey key)
{
    KeycodeSet keycodes;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        Display* display = KeymapDisplay();
        if (!display)
            return false;
        FollowMappingChanges(display);
        keycodes = KeycodesOf(g_table, key);
    }
    return AnyOf(g_rawDown, keycodes);
}
