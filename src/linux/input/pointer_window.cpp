/*
 * Finds the process behind the X11 client window under the pointer, and tests ancestry through
 * /proc. PidOfWindowUnderPointer walks from the root down the pointer's child chain and stops at
 * the first window below the root that carries WM_STATE or _NET_WM_PID. It does this on one lazily
 * opened connection, guarded by a mutex, and swaps in an error handler for the walk.
 * IsProcessOrDescendant climbs parent ids read from each /proc/<pid>/stat.
 */
#include "linux/input/pointer_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

namespace {

// One connection for the program's life, opened at the first gesture.
Display* PointerDisplay()
{
    // A static local is initialised once: if the open fails, it stays null and every later call
    // returns -1.
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

bool HasProperty(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data);
    if (data)
        XFree(data);
    // Only one item is requested; a successful call that reports a type other than None means the
    // property exists.
    return status == Success && type != None;
}

pid_t PidOf(Display* display, Window window, Atom netWmPid)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    // Xlib returns format-32 data as an array of long, which is why an unsigned long is read.
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// Errors from windows that vanish between two requests are expected here.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

pid_t PidOfWindowUnderPointer()
{
    // Serialises callers, because the connection and the process-wide error handler are shared by
    // every call.
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    Display* display = PointerDisplay();
    if (!display)
        return -1;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreError);
    // Down the tree from the root: the first window on the way that carries
    // WM_STATE (or, without a window manager, _NET_WM_PID) is the client's.
    Window window = DefaultRootWindow(display);
    pid_t pid = 0;
    for (int depth = 0; depth < 32 && window != None; ++depth) {
        // depth > 0 skips the root itself; the cap of 32 bounds the walk.
        if (depth > 0 && (HasProperty(display, window, wmState) || HasProperty(display, window, netWmPid))) {
            pid = PidOf(display, window, netWmPid);
            break;
        }
        Window root = None;
        Window child = None;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask))
            break;
        // The child is None when the pointer is over no child window, which ends the loop with pid
        // 0.
        window = child;
    }
    // The sync delivers errors from the requests above to IgnoreError before the previous handler
    // is restored.
    XSync(display, False);
    XSetErrorHandler(previous);
    return pid;
}

namespace {

pid_t ParentOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return 0;
    // The name in parentheses may hold blanks and parentheses: read after the last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    // For example, "42 (a) b) S 7 ..." leaves " S 7", so state is 'S' and parent is 7.
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    long parent = 0;
    rest >> state >> parent;
    return static_cast<pid_t>(parent);
}

} // namespace

bool IsProcessOrDescendant(pid_t pid, pid_t root)
{
    if (root <= 0)
        return false;
    // An unreadable stat yields 0, which ends the walk. With root 1, the chain 300, 200, 1 exits
    // at pid 1, and the final check returns true.
    for (int depth = 0; depth < 64 && pid > 1; ++depth) {
        if (pid == root)
            return true;
        pid = ParentOf(pid);
    }
    return pid == root;
}
