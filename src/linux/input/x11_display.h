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
UniqueDisplay OpenInputDisplay();
