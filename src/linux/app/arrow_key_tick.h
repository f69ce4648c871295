// The arrow keys' 100 ms tick. It runs only while "TriggerArrowKeys" is on:
// with the trigger off no tick could ever step, so the program sleeps until
// something happens. The option file is watched, so a change counts at once.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class ArrowKeyTick : public QObject {
public:
    // Needs the QCoreApplication; follows the option from here on.
    ArrowKeyTick();

private:
    void FollowOption();

    QTimer m_tick;
    QFileSystemWatcher m_watcher;
};
