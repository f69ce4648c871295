#include "core/volume/volume_control.h"

#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "core/volume/volume_mixer.h"

float GetVolumePercent()
{
    uint32_t pair = 0;
    ReadDevicePair(VolumeDevice::Mapper, &pair); // a failed read leaves silence
    const uint32_t left = pair & 0xFFFFu;
    return static_cast<float>(left * 100.0 / 65535.0);
}

float SetVolumePercent(float level)
{
    if (level > 100.0f)
        level = 100.0f;
    SetChannelVolume(level, 1);
    SetChannelVolume(level, 0);
    return GetVolumePercent();
}

int SetChannelVolume(double level, int left)
{
    uint32_t pair = 0;
    // Written as "not at least 0" so that a NaN becomes silence too instead of
    // reaching the integer conversion.
    if (!(level >= 0.0))
        level = 0.0;
    else if (level > 100.0)
        level = 100.0;
    if (ReadDevicePair(VolumeDevice::First, &pair) != kMixerNoError)
        return 0;
    // Truncation toward zero: 50 gives 32767, not 32768.
    const uint32_t word = static_cast<uint32_t>(level * 655.35) & 0xFFFFu;
    if (left)
        pair = (pair & 0xFFFF0000u) | word;
    else
        pair = (pair & 0x0000FFFFu) | (word << 16);
    return WriteFirstDevicePair(pair) == kMixerNoError ? 1 : 0;
}

void StepVolume(bool up)
{
    const float current = GetVolumePercent();
    const double step = ReadOptionDWORD(opt::kChangeStep, 5);
    // Formed in double from the exact level and step, then rounded to float once.
    const double target = up ? static_cast<double>(current) + step : static_cast<double>(current) - step;
    SetVolumePercent(static_cast<float>(target));
}
