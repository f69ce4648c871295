// In-memory stand-ins for the platform seams of the pure logic: the mixer,
// the option store, the key state and the tick count.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace fake {

// One device behind both identities (the mapper leads to device 0), with a
// failure switch per operation. Each operation is atomic, as a real device's
// is; writeDelayUs holds each write up that long first, so that two threads'
// read-modify-writes overlap where nothing keeps them apart.
struct Mixer {
    uint32_t pair = 0;
    bool mapperReadFails = false;
    bool firstReadFails = false;
    bool writeFails = false;
    int writeDelayUs = 0;
    std::vector<uint32_t> writes; // every pair written, accepted or not
    // A device that goes above full volume: the left level in word units
    // while it is above 65535 (the pair then holds full words), else 0.
    uint32_t leftAboveFull = 0;
    bool muted = false;
    std::vector<uint32_t> levelWrites; // every level written, accepted or not
};
Mixer& TheMixer();

// Options compare names without regard to case, as the store does.
void ClearOptions();
void SetOption(const std::wstring& name, uint32_t value);
struct OptionRead {
    std::wstring name;
    uint32_t defaultValue;
};
const std::vector<OptionRead>& OptionReads();

struct Keys {
    std::set<int> down;      // physically down now
    std::set<int> pressed;   // down or pressed since the last query
    uint32_t tick = 0;
    std::vector<int> queried; // every key asked about, in order
};
Keys& TheKeys();

// Everything back to an empty store, a silent working device and no key down.
void ResetAll();

} // namespace fake
