/*
 * Converts between the engine's 16-bit channel words (or wider levels) and the server's
 * per-channel volumes, where word 65535 matches PA_VOLUME_NORM. Each conversion first looks for
 * front-left and front-right in the channel map. A sink with both is read and written through
 * them; any other sink goes through its loudest channel. Writers copy the present volume, set the
 * channels they target, and carry every other channel over with Rescale, so its ratio to the front
 * or overall level is kept. Map positions index the volume's values, so volume and map must pass
 * IsUsableSinkVolume first.
 */
#include "linux/volume/sink_volume.h"

namespace {

// Word and norm differ by one, so both conversions round to the nearest step instead of
// truncating; truncation would turn word 32768 into 32767 after one round trip.
constexpr uint64_t kWordMax = 65535;
constexpr uint64_t kNorm = PA_VOLUME_NORM; // 65536

int FindPosition(const pa_channel_map& map, pa_channel_position_t position)
{
    // Returns the first matching index, or -1 when the map lacks the position.
    for (unsigned i = 0; i < map.channels; ++i)
        if (map.map[i] == position)
            return static_cast<int>(i);
    return -1;
}

pa_volume_t LoudestChannel(const pa_cvolume& volume)
{
    // Starting at muted, a volume with no channels reads as muted.
    pa_volume_t loudest = PA_VOLUME_MUTED;
    for (unsigned i = 0; i < volume.channels; ++i)
        if (volume.values[i] > loudest)
            loudest = volume.values[i];
    return loudest;
}

// value × newLevel / oldLevel, the way a balance is carried to a new level.
pa_volume_t Rescale(pa_volume_t value, pa_volume_t oldLevel, pa_volume_t newLevel)
{
    // A silent reference has no ratio to keep, so the channel takes the new level outright.
    if (oldLevel == PA_VOLUME_MUTED)
        return newLevel;
    // Example: value 32768, old 65536 and new 32768 give 16384; the 64-bit product cannot
    // overflow.
    const uint64_t scaled = static_cast<uint64_t>(value) * newLevel / oldLevel;
    return scaled > PA_VOLUME_MAX ? PA_VOLUME_MAX : static_cast<pa_volume_t>(scaled);
}

} // namespace

pa_volume_t WordToServerVolume(uint16_t word)
{
    // Example: word 32768 gives 32769, which ServerVolumeToWord turns back into 32768.
    return static_cast<pa_volume_t>((word * kNorm + kWordMax / 2) / kWordMax);
}

uint16_t ServerVolumeToWord(pa_volume_t volume)
{
    const uint64_t word = (volume * kWordMax + kNorm / 2) / kNorm;
    // Above PA_VOLUME_NORM the result would not fit 16 bits, so it is held at 65535.
    return static_cast<uint16_t>(word > kWordMax ? kWordMax : word);
}

bool IsUsableSinkVolume(const pa_cvolume& volume, const pa_channel_map& map)
{
    // The upper bound keeps every index inside the values array, which holds PA_CHANNELS_MAX
    // entries.
    return volume.channels >= 1 && volume.channels <= PA_CHANNELS_MAX && volume.channels == map.channels;
}

uint32_t PairFromSinkVolume(const pa_cvolume& volume, const pa_channel_map& map)
{
    const int left = FindPosition(map, PA_CHANNEL_POSITION_FRONT_LEFT);
    const int right = FindPosition(map, PA_CHANNEL_POSITION_FRONT_RIGHT);
    // Example: front-left at norm and front-right at 32769 give 0x8000FFFF.
    if (left >= 0 && right >= 0)
        return ServerVolumeToWord(volume.values[left]) |
               static_cast<uint32_t>(ServerVolumeToWord(volume.values[right])) << 16;
    const uint32_t word = ServerVolumeToWord(LoudestChannel(volume));
    return word | word << 16;
}

pa_cvolume SinkVolumeFromPair(uint32_t pair, const pa_cvolume& current, const pa_channel_map& map)
{
    const uint16_t leftWord = static_cast<uint16_t>(pair & 0xFFFFu);
    const uint16_t rightWord = static_cast<uint16_t>(pair >> 16);
    pa_cvolume next = current;
    const int left = FindPosition(map, PA_CHANNEL_POSITION_FRONT_LEFT);
    const int right = FindPosition(map, PA_CHANNEL_POSITION_FRONT_RIGHT);

    if (left >= 0 && right >= 0) {
        if (leftWord != ServerVolumeToWord(current.values[left]))
            next.values[left] = WordToServerVolume(leftWord);
        if (rightWord != ServerVolumeToWord(current.values[right]))
            next.values[right] = WordToServerVolume(rightWord);
        // The louder front channel, before and after the change, sets the ratio that the remaining
        // channels follow.
        const pa_volume_t oldFront = current.values[left] > current.values[right] ? current.values[left]
                                                                                  : current.values[right];
        const pa_volume_t newFront = next.values[left] > next.values[right] ? next.values[left] : next.values[right];
        if (newFront != oldFront)
            for (unsigned i = 0; i < map.channels; ++i)
                if (static_cast<int>(i) != left && static_cast<int>(i) != right)
                    next.values[i] = Rescale(current.values[i], oldFront, newFront);
        return next;
    }

    // One level for the whole sink: the engine writes its pair one channel at
    // a time, so the word that differs from the present level is the new one.
    const pa_volume_t oldLevel = LoudestChannel(current);
    const uint16_t presentWord = ServerVolumeToWord(oldLevel);
    // Example: present word 40000 and pair words 50000 and 40000 pick 50000; if both words match,
    // nothing changes.
    const uint16_t wanted = leftWord != presentWord ? leftWord : rightWord;
    if (wanted == presentWord)
        return next;
    const pa_volume_t newLevel = WordToServerVolume(wanted);
    for (unsigned i = 0; i < current.channels; ++i)
        next.values[i] = Rescale(current.values[i], oldLevel, newLevel);
    return next;
}

uint32_t ServerVolumeToLevel(pa_volume_t volume)
{
    // Unlike the word, not clamped: 1.5 × PA_VOLUME_NORM (98304) gives 98303.
    return static_cast<uint32_t>((volume * kWordMax + kNorm / 2) / kNorm);
}

pa_volume_t LevelToServerVolume(uint32_t level)
{
    const uint64_t volume = (level * kNorm + kWordMax / 2) / kWordMax;
    return volume > PA_VOLUME_MAX ? PA_VOLUME_MAX : static_cast<pa_volume_t>(volume);
}

uint32_t LeftLevelFromSinkVolume(const pa_cvolume& volume, const pa_channel_map& map)
{
    const int left = FindPosition(map, PA_CHANNEL_POSITION_FRONT_LEFT);
    const int right = FindPosition(map, PA_CHANNEL_POSITION_FRONT_RIGHT);
    return ServerVolumeToLevel(left >= 0 && right >= 0 ? volume.values[left] : LoudestChannel(volume));
}

pa_cvolume SinkVolumeAtLevel(uint32_t level, const pa_cvolume& current, const pa_channel_map& map)
{
    const pa_volume_t value = LevelToServerVolume(level);
    pa_cvolume next = current;
    const int left = FindPosition(map, PA_CHANNEL_POSITION_FRONT_LEFT);
    const int right = FindPosition(map, PA_CHANNEL_POSITION_FRONT_RIGHT);
    if (left >= 0 && right >= 0) {
        // Both fronts become value, so any difference between them is dropped; side channels scale
        // by how far the louder front moves.
        const pa_volume_t oldFront = current.values[left] > current.values[right] ? current.values[left]
                                                                                  : current.values[right];
        for (unsigned i = 0; i < map.channels; ++i)
            next.values[i] = static_cast<int>(i) == left || static_cast<int>(i) == right
                ? value
                : Rescale(current.values[i], oldFront, value);
        return next;
    }
    // Rescaling against the loudest lands that channel exactly on value and the rest in
    // proportion.
    const pa_volume_t oldLevel = LoudestChannel(current);
    for (unsigned i = 0; i < current.channels; ++i)
        next.values[i] = Rescale(current.values[i], oldLevel, value);
    return next;
}
