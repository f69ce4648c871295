// An owned connection to the X server, opened the one way every input
// module of Sonaro opens it.
#pragma once

#include <X11/Xlib.h>

#include <memory>

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using UniqueDisplay = std::unique_ptr<Display, DisplayCloser>;

// A connection to $DISPLAY, or an empty owner when there is none. Each
// thread keeps its own connection; Xlib is still made thread-safe first,
// since Qt's and ours share the library's process-wide state.
//
// Losing the server never ends the process from inside Xlib (whose default
// is exit() from whichever thread notices, while other threads still run):
// the connection is marked lost, the handler set below is called once, and
// Xlib's calls on it return without effect from then on.
UniqueDisplay OpenInputDisplay();

// The same for a connection opened elsewhere (Qt's own).
void FollowConnectionLoss(Display* display);

// Whether an input connection has lost its server; once set, for good.
bool X11DisplayLost();
// Called once, on the thread that noticed, when the first input connection
// loses its server. It must only do what is safe on any thread.
void SetX11DisplayLostHandler(void (*handler)());
