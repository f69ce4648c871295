/*
 * Answers the core key-state questions on Linux by mapping a virtual-key code to one of the
 * tracked keys and asking the selected reader: either the event-followed word in key_events, or
 * the X server's keymap at the moment of asking. The selection in g_source is the only shared
 * state here. The evdev source sets it to Events when it starts and back to X11Keymap when it
 * stops.
 */
#include "core/input/key_state.h"

#include <atomic>
#include <ctime>

#include "core/input/virtual_keys.h"
#include "linux/input/key_events.h"
#include "linux/input/key_source.h"
#include "linux/input/tracked_keys.h"
#include "linux/input/x11_keymap.h"

namespace {

// Atomic, so that a selection made on the thread that starts or stops a source is seen by callers
// on other threads.
std::atomic<KeySource> g_source{KeySource::X11Keymap};

} // namespace

bool TrackedKeyOf(int virtualKey, TrackedKey* key)
{
    switch (virtualKey) {
    case vk::kShift:
        *key = TrackedKey::Shift;
        return true;
    case vk::kControl:
        *key = TrackedKey::Control;
        return true;
    case vk::kMenu:
        *key = TrackedKey::Alt;
        return true;
    case vk::kUp:
        *key = TrackedKey::Up;
        return true;
    case vk::kDown:
        *key = TrackedKey::Down;
        return true;
    default:
        return false;
    }
}

void SelectKeySource(KeySource source)
{
    g_source.store(source);
}

KeySource CurrentKeySource()
{
    return g_source.load();
}

bool IsKeyDownNow(int virtualKey)
{
    TrackedKey key;
    if (!TrackedKeyOf(virtualKey, &key))
        return false;
    if (g_source.load() == KeySource::Events)
        return (KeysDown() & TrackedBit(key)) != 0;
    return X11KeyDown(key);
}

// Unlike IsKeyDownNow, with Events this consumes the recorded Up and Down presses, so a press and
// release between two calls still counts once.
bool IsKeyDownOrPressed(int virtualKey)
{
    TrackedKey key;
    if (!TrackedKeyOf(virtualKey, &key))
        return false;
    if (g_source.load() == KeySource::Events) {
        if (key == TrackedKey::Up || key == TrackedKey::Down)
            return TakeArrowStates(key) != 0;
        return (KeysDown() & TrackedBit(key)) != 0;
    }
    return X11KeyDown(key);
}

uint32_t TickCountMs()
{
    // Monotonic, so a clock set by the user or NTP cannot stall the arrow
    // keys' throttle; the cast wraps like the Windows counter.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, tv_sec 5000 and tv_nsec 250000000 give 5000250 ms; the cast to 32 bits wraps
    // about every 49.7 days.
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}
