// The volume-change monitor: at every tick it compares the level with the
// last one seen and announces a change, whoever made it, with the popup
// (unless "ShowTrailerWnd" is off) and a notification. The ticks come from
// the sound server's change events, not from a clock.
#pragma once

#include <functional>

class TrailerWindow;
class Notifier;

struct MonitorTargets {
    TrailerWindow* trailer = nullptr;
    Notifier* notifier = nullptr;
    // Called after each announcement (the tray menu keeps its level line).
    std::function<void()> afterChange;
};

// Stores the level of this moment as the last seen one.
void StartVolumeMonitor(const MonitorTargets& targets);
// One tick, on the thread that owns the windows.
void CheckVolumeChange();
