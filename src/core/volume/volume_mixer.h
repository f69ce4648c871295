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
