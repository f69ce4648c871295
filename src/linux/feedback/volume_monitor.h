// The volume-change monitor: at every tick it applies the core's change rule
// and announces a change, whoever made it, with the popup (unless
// "ShowTrailerWnd" is off) and a notification. The ticks are the mixer's
// change signals, not a clock.
#pragma once

#include <QObject>

#include "core/volume/volume_control.h"

class Notifier;
class PulseMixer;
class TrailerWindow;

class VolumeMonitor : public QObject {
    Q_OBJECT

public:
    // Waits a moment for the sound server's first answer, takes the level of
    // then as the last seen one, and only then follows the mixer's changes,
    // so a change from then on is announced and none before it.
    VolumeMonitor(PulseMixer& mixer, TrailerWindow& trailer, Notifier& notifier);

    // One tick, on the thread that owns the windows.
    void Check();

signals:
    // After each announcement (the tray menu keeps its level line).
    void announced();

private:
    TrailerWindow& m_trailer;
    Notifier& m_notifier;
    VolumeState m_lastSeen;
};
