// The wheel on a Wayland session: a thread reading every pointer device and
// keyboard under /dev/input, without grabbing any (so every event still
// reaches the compositor), and following devices plugged in or out. A thread
// of its own for the same reason as the X11 source's.
#pragma once

#include <memory>

enum class EvdevStart { Running, NoAccess, NoDevices };

class EvdevSource {
public:
    EvdevSource();
    ~EvdevSource();
    EvdevSource(const EvdevSource&) = delete;
    EvdevSource& operator=(const EvdevSource&) = delete;

    // `folder` is where the device nodes live. NoAccess: there are devices
    // but no wheel could be opened for want of permission. NoDevices: no
    // such folder. Either way nothing runs. A second start while it runs
    // changes nothing.
    EvdevStart Start(const char* folder);
    // Wakes the thread, joins it and closes every device; safe when stopped.
    void Stop();
    // While the session is not in front (another user's, a text console),
    // nothing is read: what is typed or turned there is not this user's.
    // Active from the start; what came while inactive is dropped.
    void SetSessionActive(bool active);

private:
    struct Running; // the devices, the folder's watch and the thread
    std::unique_ptr<Running> m_running;
};
