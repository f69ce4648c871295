// The default playback endpoint's master volume seen as a device volume pair.
#pragma once

#include <windows.h>
#include <endpointvolume.h>

#include <cstdint>

// Both words are round(scalar x 65535); the master scalar is what the system's
// volume control shows, and it moves every channel alike and keeps the balance.
unsigned ReadEndpointPair(IAudioEndpointVolume* endpoint, uint32_t* pair);
// Sets the master scalar from the pair's low (left) word.
unsigned WriteEndpointPair(IAudioEndpointVolume* endpoint, uint32_t pair);
// Writes the current level back once: some endpoints answer reads but refuse
// every write, and those must not be used for stepping.
bool EndpointAcceptsWrites(IAudioEndpointVolume* endpoint);
