#include "linux/app/engine.h"

#include "linux/app/app_identity.h"
#include "linux/app/arrow_key_tick.h"
#include "linux/input/wheel_source.h"
#include "linux/settings/language_choice.h"
#include "linux/volume/pulse_mixer.h"

#include <QMessageBox>

namespace {

// Once per start, without holding the start up: the wheel cannot work, and
// the message says what the user can do about it.
void TellWheelSourceError(WheelSourceError error)
{
    const wchar_t* text = WheelSourceMessage(error, CurrentLanguage());
    if (!text || !text[0])
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(app::kFullName), QString::fromWCharArray(text),
                                QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace

void StartEngine()
{
    StartPulseMixer();
    TellWheelSourceError(StartWheelSource().error);
    StartArrowKeyTick();
}

void StopEngine()
{
    StopWheelSource();
    StopPulseMixer();
}
