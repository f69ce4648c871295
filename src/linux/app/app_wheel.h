// The wheel with the combination plus Shift: the volume of the application
// whose window is under the pointer, announced in the popup only (a change
// of one program is no change of the output).
#pragma once

#include <QObject>

class PulseMixer;
class TrailerWindow;

class AppWheel : public QObject {
public:
    // Takes the gesture from the wheel source while it lives.
    AppWheel(PulseMixer& mixer, TrailerWindow& trailer);
    ~AppWheel() override;
    AppWheel(const AppWheel&) = delete;
    AppWheel& operator=(const AppWheel&) = delete;

private:
    // On the object's thread: the window's process, then the mixer's streams.
    void Step(bool up);
    void Show(bool found, const QString& name, double percent);

    PulseMixer& m_mixer;
    TrailerWindow& m_trailer;
};
