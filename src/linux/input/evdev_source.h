// The wheel on a Wayland session: a thread reading every pointer device and
// keyboard under /dev/input, without grabbing any (so every event still
// reaches the compositor), and following devices plugged in or out.
#pragma once

enum class EvdevStart { Running, NoAccess, NoDevices };

// `folder` is where the device nodes live. NoAccess: there are devices but
// no wheel could be opened for want of permission. NoDevices: no such
// folder. Either way nothing runs.
EvdevStart StartEvdevSource(const char* folder);
// Wakes the thread, joins it and closes every device; safe when stopped.
void StopEvdevSource();
