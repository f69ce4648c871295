/*
 * Keeps the evdev thread's key state in two atomic bit sets, one for keys down and one for presses
 * not yet taken.
 */
#include "linux/input/evdev_key_state.h"

#include <atomic>

namespace {

std::atomic<uint32_t> g_down{0};
std::atomic<uint32_t> g_pressed{0};

} // namespace

void PublishEvdevKeysDown(uint32_t downBits)
{
    g_down.store(downBits);
}

void NoteEvdevPress(TrackedKey key)
{
    g_pressed.fetch_or(TrackedBit(key));
}

void ClearEvdevKeys()
{
    g_down.store(0);
    g_pressed.store(0);
}

bool EvdevKeyDown(TrackedKey key)
{
    return (g_down.load() & TrackedBit(key)) != 0;
}

bool EvdevTakePress(TrackedKey key)
{
    // fetch_and clears the bit and returns the old set in one step, so each press is taken once.
    return (g_pressed.fetch_and(~TrackedBit(key)) & TrackedBit(key)) != 0;
}
