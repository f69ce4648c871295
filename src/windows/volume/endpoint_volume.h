// The default playback endpoint's volume seen as a device volume pair.
#pragma once

#include <windows.h>
#include <endpointvolume.h>

#include <cstdint>

// Both words are round(scalar x 65535); the master scalar is what the system's
// volume control shows, and it moves every channel alike and keeps the balance.
unsigned ReadEndpointPair(IAudioEndpointVolume* endpoint, uint32_t* pair);
// One endpoint call: a pair with equal words sets the master scalar (the
// balance stays the endpoint's); unequal words set the two channels of a
// stereo endpoint, and the master from the left word on any other.
unsigned WriteEndpointPair(IAudioEndpointVolume* endpoint, uint32_t pair);
