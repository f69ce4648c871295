// The application under the pointer on X11: the client window below the
// pointer and the process behind it.
#pragma once

#include <sys/types.h>

#include <vector>

// The process id the client window under the pointer announces
// (_NET_WM_PID); 0 when no client window there has one; -1 without an X
// display, where no window can be found at all.
// Asks the X server on a connection of its own; call it off the raw-event
// thread, whose events it would hold up.
pid_t PidOfWindowUnderPointer();

// Whether `pid` is `root` or one of its descendants, by the parent chain in
// /proc (browsers play from child processes).
bool IsProcessOrDescendant(pid_t pid, pid_t root);
