// The running copy's object on the session bus: `sonaro --step up|down`
// started elsewhere hands its step to it, so it is announced like any other.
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
