#include "linux/input/evdev_reader.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "linux/input/key_events.h"
#include "linux/input/tracked_keys.h"
#include "linux/input/wheel_event.h"

namespace {

constexpr size_t kRecordsPerRead = 64;

bool TrackedKeyOfCode(int code, TrackedKey* key)
{
    switch (code) {
    case KEY_LEFTSHIFT:
    case KEY_RIGHTSHIFT:
        *key = TrackedKey::Shift;
        return true;
    case KEY_LEFTCTRL:
    case KEY_RIGHTCTRL:
        *key = TrackedKey::Control;
        return true;
    case KEY_LEFTALT:
    case KEY_RIGHTALT:
        *key = TrackedKey::Alt;
        return true;
    case KEY_UP:
        *key = TrackedKey::Up;
        return true;
    case KEY_DOWN:
        *key = TrackedKey::Down;
        return true;
    default:
        return false;
    }
}

uint32_t KeysDownOf(const EvdevInputs& inputs)
{
    uint32_t down = 0;
    for (const auto& device : inputs.devices)
        down |= device->keysDown;
    return down;
}

} // namespace

// The kernel's own key state (EVIOCGKEY), for a device just opened or one
// whose events were lost.
void ReloadKeys(EvdevDevice& device)
{
    unsigned char bits[KEY_MAX / 8 + 1] = {};
    if (!device.caps.keys || ioctl(device.fd.get(), EVIOCGKEY(sizeof bits), bits) < 0)
        return;
    uint32_t down = 0;
    for (int code : kTrackedEvdevKeys) {
        TrackedKey key;
        if ((bits[code / 8] & (1u << (code % 8))) && TrackedKeyOfCode(code, &key))
            down |= TrackedBit(key);
    }
    device.keysDown = down;
}

namespace {

void OnKey(EvdevInputs& inputs, EvdevDevice& device, int code, int value)
{
    if (code == BTN_MIDDLE) {
        if (value == 1 && inputs.onMiddleClick)
            inputs.onMiddleClick(HeldOf(KeysDownOf(inputs)));
        return;
    }
    TrackedKey key;
    if (!TrackedKeyOfCode(code, &key))
        return;
    // 1 press, 2 autorepeat (still down), 0 release.
    if (value == 0) {
        device.keysDown &= ~TrackedBit(key);
    } else {
        device.keysDown |= TrackedBit(key);
    }
    PublishKeysOf(inputs);
    if (value == 1 && (key == TrackedKey::Up || key == TrackedKey::Down))
        NoteArrowPress(key, KeysDownOf(inputs));
}

void Wheel(EvdevInputs& inputs, int direction)
{
    // The keys as the events before this one left them (the caller hands
    // over every device's events in the order they happened).
    if (inputs.onWheel)
        inputs.onWheel(static_cast<uint16_t>(direction * kWheelNotch), HeldOf(KeysDownOf(inputs)));
}

void OnRelative(EvdevInputs& inputs, EvdevDevice& device, int code, int value)
{
    // A device with both axes reports every notch twice; the plain one is
    // one event per notch, as on Windows. A device with only the fine axis
    // steps once per notch's worth of it, in either direction.
    if (code == REL_WHEEL && value != 0) {
        Wheel(inputs, value > 0 ? 1 : -1);
    } else if (code == REL_WHEEL_HI_RES && !device.caps.wheel && value != 0) {
        if ((value > 0) != (device.hiResRemainder > 0))
            device.hiResRemainder = 0;
        device.hiResRemainder += value;
        if (device.hiResRemainder >= kWheelNotch || device.hiResRemainder <= -kWheelNotch) {
            const int direction = device.hiResRemainder > 0 ? 1 : -1;
            device.hiResRemainder %= kWheelNotch;
            Wheel(inputs, direction);
        }
    }
}

} // namespace

void PublishKeysOf(const EvdevInputs& inputs)
{
    PublishKeysDown(KeysDownOf(inputs));
}

void HandleInputEvent(EvdevInputs& inputs, EvdevDevice& device, const input_event& event)
{
    if (event.type == EV_SYN && event.code == SYN_DROPPED) {
        device.dropping = true;
        return;
    }
    if (device.dropping) {
        // Events lost: what is down now is the kernel's word, not our sum.
        if (event.type == EV_SYN && event.code == SYN_REPORT) {
            device.dropping = false;
            ReloadKeys(device);
            PublishKeysOf(inputs);
        }
        return;
    }
    if (event.type == EV_KEY)
        OnKey(inputs, device, event.code, event.value);
    else if (event.type == EV_REL)
        OnRelative(inputs, device, event.code, event.value);
}

EvdevRead ReadDeviceRecords(EvdevDevice& device, std::vector<TimedEvent>* out)
{
    for (;;) {
        unsigned char buffer[kRecordsPerRead * sizeof(input_event)];
        size_t have = device.partialBytes;
        std::memcpy(buffer, device.partial, have);
        const ssize_t got = read(device.fd.get(), buffer + have, sizeof buffer - have);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN ? EvdevRead::Drained : EvdevRead::Gone;
        }
        if (got == 0)
            return EvdevRead::Gone;
        have += static_cast<size_t>(got);
        const size_t whole = have / sizeof(input_event);
        for (size_t i = 0; i < whole; ++i) {
            input_event event;
            std::memcpy(&event, buffer + i * sizeof(input_event), sizeof event);
            out->push_back({&device, event});
        }
        device.partialBytes = have - whole * sizeof(input_event);
        std::memcpy(device.partial, buffer + whole * sizeof(input_event), device.partialBytes);
    }
}

EvdevRead ReadDeviceEvents(EvdevInputs& inputs, EvdevDevice& device)
{
    std::vector<TimedEvent> events;
    const EvdevRead result = ReadDeviceRecords(device, &events);
    HandleInOrder(inputs, &events);
    return result;
}

void HandleInOrder(EvdevInputs& inputs, std::vector<TimedEvent>* events)
{
    // Each device's own records are in order already; a stable sort keeps
    // them so and puts the devices' records in the order they happened.
    std::stable_sort(events->begin(), events->end(), [](const TimedEvent& a, const TimedEvent& b) {
        if (a.event.time.tv_sec != b.event.time.tv_sec)
            return a.event.time.tv_sec < b.event.time.tv_sec;
        return a.event.time.tv_usec < b.event.time.tv_usec;
    });
    for (const TimedEvent& timed : *events)
        HandleInputEvent(inputs, *timed.device, timed.event);
    events->clear();
}
