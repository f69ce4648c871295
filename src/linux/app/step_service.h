// The running copy's object on the session bus: `sonaro --step up|down`
// started elsewhere hands its step to it, so it is announced like any other.
// It steps through the engine's seam, on the thread that owns the windows,
// beside the wheel's thread: the engine keeps the two steps apart. It is
// exported before the bus name is taken, ahead of the program object, and
// its calls are served from the event loop, once that object is there.
#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>

class StepService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.orvane.Sonaro")

public:
    using QObject::QObject;

public slots:
    // "up" or "down"; anything else, or a step while the sound server cannot
    // be reached, is answered with a D-Bus error.
    Q_SCRIPTABLE void Step(const QString& direction);
};
