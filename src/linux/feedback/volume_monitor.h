// The volume-change monitor: every tick it compares the level with the last
// one seen and announces a change, whoever made it, with the popup (unless
// "ShowTrailerWnd" is off) and a notification.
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

// Stores the level of this moment as the last seen one and starts the tick.
void StartVolumeMonitor(const MonitorTargets& targets);
// One tick; public so a mixer change event can run it at once.
void CheckVolumeChange();
