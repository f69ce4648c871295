#include "linux/app/engine.h"

#include "core/input/arrow_keys.h"
#include "linux/volume/pulse_mixer.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

constexpr int kArrowKeyTickMs = 100;

} // namespace

void StartEngine()
{
    StartPulseMixer();
    auto* arrowKeys = new QTimer(QCoreApplication::instance());
    QObject::connect(arrowKeys, &QTimer::timeout, [] { PollArrowKeys(); });
    arrowKeys->start(kArrowKeyTickMs);
}

void StopEngine()
{
    StopPulseMixer();
}
