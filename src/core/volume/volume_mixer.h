// The two device operations behind the volume engine: read a device's volume
// pair, write the first device's pair. Windows gives them the system mixer,
// native tests an in-memory one.
#pragma once

#include <cstdint>

// A pair's low 16 bits are the left channel, its high 16 bits the right one.
enum class VolumeDevice {
    Mapper, // the preferred output: every reading of the level
    First,  // wave-output device 0: every write, as a read-modify-write
};

// Result codes as the wave-output functions give them.
inline constexpr unsigned kMixerNoError = 0; // MMSYSERR_NOERROR
inline constexpr unsigned kMixerError = 1;   // MMSYSERR_ERROR

// Fills *pair and returns kMixerNoError when the device can be read; on
// failure *pair is left as it was.
unsigned ReadDevicePair(VolumeDevice device, uint32_t* pair);
// Sets both channels of the first device from the pair.
unsigned WriteFirstDevicePair(uint32_t pair);

// What a reading tells beyond the pair, where the device has more to say: the
// left channel's real level in the words' units (65535 is full volume; a
// sound server may go above it, where the pair's word stops at 65535), and
// the mute switch. The Windows mixer has neither: it gives the pair's left
// word and "not muted".
struct DeviceLevel {
    uint32_t left = 0;
    bool muted = false;
};

// Fills *level and returns kMixerNoError when the device can be read; on
// failure *level is left as it was.
unsigned ReadDeviceLevel(VolumeDevice device, DeviceLevel* level);
// Sets the first device's front channels to a level in the words' units,
// which may lie above full volume. Asked only of a device whose reading went
// above full volume (a step down from there).
unsigned WriteFirstDeviceLevel(uint32_t left);
