// The desktop-wide wheel on X11: a thread reading XInput 2.2 raw button
// events on the root window. Raw events are only observed, so every event
// still reaches the window under the pointer, also during another client's
// grab.
#pragma once

enum class X11WheelStart { Running, NoDisplay, NoXInput22 };

// Starts the thread (a second start while it runs changes nothing). On
// return the server already delivers the raw events to it.
X11WheelStart StartX11WheelSource();
// Wakes the thread, joins it and closes its connection; safe when stopped.
void StopX11WheelSource();
