/*
 * Keeps a volume device, an option store and key state in process memory so that code calling the
 * device, option and key functions can be driven and inspected by tests. The device holds a packed
 * pair (left word in the low 16 bits, right word in the high), an optional left level above full,
 * and a mute flag. Each write is recorded before failure is checked. Option names are folded to
 * lower case, so lookups ignore case, and every option read is logged.
 */
#include "fakes.h"

#include <chrono>
#include <cwctype>
#include <map>
#include <mutex>
#include <thread>

#include "core/input/key_state.h"
#include "core/settings/options.h"
#include "core/volume/volume_mixer.h"

namespace fake {
namespace {

// The device's and the store's own lock: threads may call the seams at once.
std::mutex& SeamLock()
{
    static std::mutex lock;
    return lock;
}

std::wstring Folded(const wchar_t* name)
{
    std::wstring folded(name);
    for (wchar_t& c : folded)
        c = static_cast<wchar_t>(std::towlower(c));
    return folded;
}

std::map<std::wstring, uint32_t>& Store()
{
    static std::map<std::wstring, uint32_t> store;
    return store;
}

std::vector<OptionRead>& Reads()
{
    static std::vector<OptionRead> reads;
    return reads;
}

// The read is logged even when the name is missing, so a test sees which options were asked for
// and with which default.
uint32_t Read(const wchar_t* name, uint32_t defaultValue)
{
    const std::lock_guard<std::mutex> lock(SeamLock());
    Reads().push_back({name, defaultValue});
    const auto found = Store().find(Folded(name));
    return found == Store().end() ? defaultValue : found->second;
}

} // namespace

Mixer& TheMixer()
{
    static Mixer mixer;
    return mixer;
}

void ClearOptions()
{
    Store().clear();
    Reads().clear();
}

void SetOption(const std::wstring& name, uint32_t value)
{
    Store()[Folded(name.c_str())] = value;
}

const std::vector<OptionRead>& OptionReads()
{
    return Reads();
}

Keys& TheKeys()
{
    static Keys keys;
    return keys;
}

void ResetAll()
{
    // Assigning fresh objects keeps the references that TheMixer and TheKeys handed out earlier
    // valid.
    TheMixer() = Mixer{};
    ClearOptions();
    TheKeys() = Keys{};
}

} // namespace fake

unsigned ReadDevicePair(VolumeDevice device, uint32_t* pair)
{
    const std::lock_guard<std::mutex> lock(fake::SeamLock());
    fake::Mixer& mixer = fake::TheMixer();
    // Mapper reads fail on mapperReadFails; reads of any other device fail on firstReadFails.
    if (device == VolumeDevice::Mapper ? mixer.mapperReadFails : mixer.firstReadFails)
        return kMixerError;
    *pair = mixer.pair;
    return kMixerNoError;
}

unsigned WriteFirstDevicePair(uint32_t pair)
{
    // The sleep comes before the lock, so a slow write does not block other threads' reads
    // meanwhile.
    if (fake::TheMixer().writeDelayUs > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(fake::TheMixer().writeDelayUs));
    const std::lock_guard<std::mutex> lock(fake::SeamLock());
    fake::Mixer& mixer = fake::TheMixer();
    mixer.writes.push_back(pair);
    if (mixer.writeFails)
        return kMixerError;
    mixer.pair = pair;
    // A word write ends any above-full level, so later level reads fall back to the pair's left
    // word.
    mixer.leftAboveFull = 0;
    return kMixerNoError;
}

unsigned ReadDeviceLevel(VolumeDevice device, DeviceLevel* level)
{
    const std::lock_guard<std::mutex> lock(fake::SeamLock());
    fake::Mixer& mixer = fake::TheMixer();
    if (device == VolumeDevice::Mapper ? mixer.mapperReadFails : mixer.firstReadFails)
        return kMixerError;
    // Example: with leftAboveFull at 98302 the read gives 98302; at 0 it gives the pair's low
    // word.
    level->left = mixer.leftAboveFull > 0xFFFFu ? mixer.leftAboveFull : (mixer.pair & 0xFFFFu);
    level->muted = mixer.muted;
    return kMixerNoError;
}

unsigned WriteFirstDeviceLevel(uint32_t left)
{
    const std::lock_guard<std::mutex> lock(fake::SeamLock());
    fake::Mixer& mixer = fake::TheMixer();
    mixer.levelWrites.push_back(left);
    if (mixer.writeFails)
        return kMixerError;
    // Example: 98302 sets both words to 65535 and keeps 98302 for level reads; 40000 sets both
    // words to 40000 and clears the above-full level.
    const uint32_t word = left > 0xFFFFu ? 0xFFFFu : left;
    mixer.pair = word | (word << 16);
    mixer.leftAboveFull = left > 0xFFFFu ? left : 0;
    return kMixerNoError;
}

int ReadOptionBOOL(const wchar_t* name, int defaultValue)
{
    return static_cast<int>(fake::Read(name, static_cast<uint32_t>(defaultValue)));
}

uint32_t ReadOptionDWORD(const wchar_t* name, uint32_t defaultValue)
{
    return fake::Read(name, defaultValue);
}

int WriteOptionBOOL(const wchar_t* name, int value)
{
    fake::SetOption(name, static_cast<uint32_t>(value));
    return 1;
}

bool IsKeyDownNow(int virtualKey)
{
    fake::TheKeys().queried.push_back(virtualKey);
    return fake::TheKeys().down.count(virtualKey) != 0;
}

bool IsKeyDownOrPressed(int virtualKey)
{
    fake::Keys& keys = fake::TheKeys();
    keys.queried.push_back(virtualKey);
    return keys.down.count(virtualKey) != 0 || keys.pressed.count(virtualKey) != 0;
}

uint32_t TickCountMs()
{
    return fake::TheKeys().tick;
}
