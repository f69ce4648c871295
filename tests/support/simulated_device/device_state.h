// The simulated output device's state, shared through a named section by the
// tests' winmm.dll and the tests that steer it from any process.
#pragma once

#include <windows.h>

namespace simdev {

inline constexpr wchar_t kSectionName[] = L"Local\\SonaroSimulatedOutputDevice";

// Both device identities (the mapper and device 0) lead to one device, so a
// reading through the mapper shows the last write to device 0. Each identity
// has its own failure switches. LONG fields are used with Interlocked calls
// because two processes touch them at once.
struct DeviceState {
    volatile LONG pair;              // low word left, high word right
    volatile LONG mapperReadFails;   // nonzero: waveOutGetVolume(WAVE_MAPPER) fails
    volatile LONG deviceReadFails;   // nonzero: waveOutGetVolume(0) fails
    volatile LONG deviceWriteFails;  // nonzero: waveOutSetVolume(0) fails
    volatile LONG writeCount;        // accepted writes
};

} // namespace simdev
