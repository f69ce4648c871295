// The desktop-wide wheel on X11: a thread reading XInput 2.2 raw button
// events on the root window. Raw events are only observed, so every event
// still reaches the window under the pointer, also during another client's
// grab. A thread of its own, not the window thread's event loop: a notch
// steps at once, also while the window thread waits for the window system
// or lays out a dialog.
#pragma once

#include <memory>

enum class X11WheelStart { Running, NoDisplay, NoXInput22 };

class X11WheelSource {
public:
    X11WheelSource();
    ~X11WheelSource();
    X11WheelSource(const X11WheelSource&) = delete;
    X11WheelSource& operator=(const X11WheelSource&) = delete;

    // Starts the thread (a second start while it runs changes nothing). On
    // return the server already delivers the raw events to it.
    X11WheelStart Start();
    // Wakes the thread, joins it and closes its connection; safe when stopped.
    void Stop();

private:
    struct Running; // the connection, the wake descriptor and the thread
    std::unique_ptr<Running> m_running;
};
