#include "linux/input/key_events.h"

#include <atomic>

namespace {

// One word, so that a question sees the keys down and the presses of one
// moment: the keys down in the low byte, then the Up presses' modifier
// states, then the Down presses'.
std::atomic<uint32_t> g_state{0};

constexpr uint32_t kDownMask = 0xFFu;

int PressShift(TrackedKey key)
{
    return key == TrackedKey::Up ? 8 : 16;
}

bool IsArrow(TrackedKey key)
{
    return key == TrackedKey::Up || key == TrackedKey::Down;
}

} // namespace

void PublishKeysDown(uint32_t downBits)
{
    uint32_t old = g_state.load();
    while (!g_state.compare_exchange_weak(old, (old & ~kDownMask) | (downBits & kDownMask))) {
    }
}

void NoteArrowPress(TrackedKey key, uint32_t downBits)
{
    if (!IsArrow(key))
        return;
    g_state.fetch_or(uint32_t{1} << (PressShift(key) + ModifierState(downBits)));
}

void ClearKeyEvents()
{
    g_state.store(0);
}

uint32_t KeysDown()
{
    return g_state.load() & kDownMask;
}

uint32_t TakeArrowStates(TrackedKey key)
{
    if (!IsArrow(key))
        return 0;
    const int shift = PressShift(key);
    const uint32_t old = g_state.fetch_and(~(uint32_t{0xFF} << shift));
    uint32_t states = (old >> shift) & 0xFFu;
    if (old & TrackedBit(key))
        states |= uint32_t{1} << ModifierState(old);
    return states;
}
