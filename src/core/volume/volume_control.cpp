#include "core/volume/volume_control.h"

#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "core/volume/volume_mixer.h"

#include <mutex>

VolumeState GetVolumeState()
{
    DeviceLevel reading;
    ReadDeviceLevel(VolumeDevice::Mapper, &reading); // a failed read leaves silence
    return VolumeState{static_cast<float>(reading.left * 100.0 / 65535.0), reading.muted};
}

float GetVolumePercent()
{
    return GetVolumeState().level;
}

namespace {

// Every read-modify-write of the device holds this lock, so two threads that
// write at once (the wheel's and the one that runs the arrow keys and the
// step command) never write a level computed from the same reading: each
// step builds on the one before. Reads alone need no lock.
std::mutex& WriteLock()
{
    static std::mutex lock;
    return lock;
}

uint32_t LevelWord(double level)
{
    // Written as "not at least 0" so that a NaN becomes silence too instead of
    // reaching the integer conversion.
    if (!(level >= 0.0))
        level = 0.0;
    else if (level > 100.0)
        level = 100.0;
    // Truncation toward zero: 50 gives 32767, not 32768.
    return static_cast<uint32_t>(level * 655.35) & 0xFFFFu;
}

} // namespace

namespace {

float SetVolumePercentLocked(float level)
{
    if (level > 100.0f)
        level = 100.0f;
    // Both channels in one write: every write is a volume notification that
    // other programs see, and a level is one change, not two.
    uint32_t pair = 0;
    if (ReadDevicePair(VolumeDevice::First, &pair) == kMixerNoError) {
        const uint32_t word = LevelWord(level);
        WriteFirstDevicePair(word | (word << 16));
    }
    return GetVolumePercent();
}

} // namespace

float SetVolumePercent(float level)
{
    const std::lock_guard<std::mutex> lock(WriteLock());
    return SetVolumePercentLocked(level);
}

int SetChannelVolume(double level, int left)
{
    const std::lock_guard<std::mutex> lock(WriteLock());
    uint32_t pair = 0;
    if (ReadDevicePair(VolumeDevice::First, &pair) != kMixerNoError)
        return 0;
    const uint32_t word = LevelWord(level);
    if (left)
        pair = (pair & 0xFFFF0000u) | word;
    else
        pair = (pair & 0x0000FFFFu) | (word << 16);
    return WriteFirstDevicePair(pair) == kMixerNoError ? 1 : 0;
}

void StepVolume(bool up)
{
    const std::lock_guard<std::mutex> lock(WriteLock());
    const float current = GetVolumePercent();
    const double step = ReadOptionDWORD(opt::kChangeStep, 5);
    // Formed in double from the exact level and step, then rounded to float once.
    const double target = up ? static_cast<double>(current) + step : static_cast<double>(current) - step;
    if (current > 100.0f) {
        // Only a device that goes above full volume reads so. A step up may
        // not raise it further, nor lower it to 100; a step down starts from
        // the real level, not from the 100 the pair's words stop at.
        // Written as a level, not as words: a pair of full words would read
        // as "unchanged" to a device whose channels lie above them.
        if (!up)
            WriteFirstDeviceLevel(target > 0.0 ? static_cast<uint32_t>(static_cast<double>(static_cast<float>(target)) * 655.35) : 0u);
        return;
    }
    SetVolumePercentLocked(static_cast<float>(target));
}
