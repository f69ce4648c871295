/*
 * Converts the endpoint's master scalar, from 0 to 1, to and from a pair of 16-bit words, and
 * tests whether the endpoint takes writes.
 */
#include "windows/volume/endpoint_volume.h"

#include <cmath>

#include "core/volume/volume_mixer.h"

unsigned ReadEndpointPair(IAudioEndpointVolume* endpoint, uint32_t* pair)
{
    float scalar = 0.0f;
    // The negated comparison also rejects NaN, which fails every comparison.
    if (FAILED(endpoint->GetMasterVolumeLevelScalar(&scalar)) || !(scalar >= 0.0f))
        return kMixerError;
    if (scalar > 1.0f)
        scalar = 1.0f;
    // For example, 0.5 gives lround(32767.5) = 32768, so the pair is 0x80008000.
    const uint32_t word = static_cast<uint32_t>(std::lround(scalar * 65535.0));
    *pair = word | (word << 16);
    return kMixerNoError;
}

unsigned WriteEndpointPair(IAudioEndpointVolume* endpoint, uint32_t pair)
{
    // The high word is ignored, so 0xFFFF in the low word gives exactly 1.0.
    const float scalar = static_cast<float>((pair & 0xFFFFu) / 65535.0);
    return SUCCEEDED(endpoint->SetMasterVolumeLevelScalar(scalar, nullptr)) ? kMixerNoError : kMixerError;
}

bool EndpointAcceptsWrites(IAudioEndpointVolume* endpoint)
{
    float scalar = 0.0f;
    return SUCCEEDED(endpoint->GetMasterVolumeLevelScalar(&scalar)) &&
           SUCCEEDED(endpoint->SetMasterVolumeLevelScalar(scalar, nullptr));
}
