// How the engine's volume pair (left word low, right word high, 0..65535
// each) maps onto a sound server sink's channels and back.
#pragma once

#include <pulse/channelmap.h>
#include <pulse/volume.h>

#include <cstdint>

// One channel word as the server's volume, where 65535 is PA_VOLUME_NORM.
pa_volume_t WordToServerVolume(uint16_t word);
// One server volume as a channel word; boosts above PA_VOLUME_NORM read as 65535.
uint16_t ServerVolumeToWord(pa_volume_t volume);

// The pair the engine reads: front-left and front-right where the sink has
// both, otherwise the loudest channel in both words (a mono sink's one channel).
uint32_t PairFromSinkVolume(const pa_cvolume& volume, const pa_channel_map& map);

// The sink volume that carries `pair`, made from the sink's present volume.
// Channels whose word does not change keep their exact server value; the
// channels beside front-left and front-right follow the louder front channel,
// so surround layouts keep their balance.
pa_cvolume SinkVolumeFromPair(uint32_t pair, const pa_cvolume& current, const pa_channel_map& map);

// Whether volume and map describe the same channels, so the two above apply.
bool IsUsableSinkVolume(const pa_cvolume& volume, const pa_channel_map& map);

// Levels beyond the pair: a channel in the words' units (65535 is
// PA_VOLUME_NORM) without the words' stop at 65535, for sinks turned up
// above 100 %.
uint32_t ServerVolumeToLevel(pa_volume_t volume);
// At most PA_VOLUME_MAX.
pa_volume_t LevelToServerVolume(uint32_t level);
// The left word's channel (front-left, or the loudest as for the pair) as a level.
uint32_t LeftLevelFromSinkVolume(const pa_cvolume& volume, const pa_channel_map& map);
// The sink volume with its front channels (or, without a front pair, its
// loudest one) at level; the other channels keep their balance to them.
pa_cvolume SinkVolumeAtLevel(uint32_t level, const pa_cvolume& current, const pa_channel_map& map);
