#include "windows/volume/endpoint_volume.h"

#include <cmath>

#include "core/volume/volume_mixer.h"

namespace {

float Scalar(uint32_t word)
{
    return static_cast<float>(word / 65535.0);
}

} // namespace

unsigned ReadEndpointPair(IAudioEndpointVolume* endpoint, uint32_t* pair)
{
    float scalar = 0.0f;
    if (FAILED(endpoint->GetMasterVolumeLevelScalar(&scalar)) || !(scalar >= 0.0f))
        return kMixerError;
    if (scalar > 1.0f)
        scalar = 1.0f;
    const uint32_t word = static_cast<uint32_t>(std::lround(scalar * 65535.0));
    *pair = word | (word << 16);
    return kMixerNoError;
}

unsigned WriteEndpointPair(IAudioEndpointVolume* endpoint, uint32_t pair)
{
    const uint32_t left = pair & 0xFFFFu;
    const uint32_t right = pair >> 16;
    UINT channels = 0;
    if (left != right && SUCCEEDED(endpoint->GetChannelCount(&channels)) && channels == 2) {
        if (FAILED(endpoint->SetChannelVolumeLevelScalar(0, Scalar(left), nullptr)) ||
            FAILED(endpoint->SetChannelVolumeLevelScalar(1, Scalar(right), nullptr)))
            return kMixerError;
        return kMixerNoError;
    }
    return SUCCEEDED(endpoint->SetMasterVolumeLevelScalar(Scalar(left), nullptr)) ? kMixerNoError : kMixerError;
}
