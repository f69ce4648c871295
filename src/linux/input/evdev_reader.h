// Reading the kernel's input devices: each device's `struct input_event`
// records in, wheel events and the keys' state out. The records come from
// any descriptor (a pipe in the tests), so everything after open() is here.
#pragma once

#include <linux/input.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/input/hotkey_combo.h"
#include "linux/handles/unique_fd.h"

// The kernel's codes of the keys the triggers ask about. The kernel knows
// keys, not layouts: the right Alt key is Alt here even where the layout
// makes it AltGr. That alone still never makes Ctrl+Alt.
inline constexpr int kTrackedEvdevKeys[] = {KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_LEFTCTRL, KEY_RIGHTCTRL,
                                            KEY_LEFTALT,   KEY_RIGHTALT,   KEY_UP,       KEY_DOWN};

struct EvdevCaps {
    bool wheel = false;        // sends REL_WHEEL
    bool hiResWheel = false;   // sends REL_WHEEL_HI_RES
    bool keys = false;         // has at least one tracked key
};

struct EvdevDevice {
    std::string path;
    UniqueFd fd;
    EvdevCaps caps;
    uint32_t keysDown = 0;    // TrackedBit()s down on this device
    int hiResRemainder = 0;   // 120ths not yet worth a step
    bool dropping = false;    // the kernel's buffer overflowed: skip to the next report
    unsigned char partial[sizeof(input_event)] = {};
    size_t partialBytes = 0;  // a record split across two reads
};

struct EvdevInputs {
    std::vector<std::unique_ptr<EvdevDevice>> devices;
    // Where each qualifying wheel event goes; the tests listen here.
    void (*onWheel)(uint16_t delta, const ComboKeys& held) = nullptr;
    void (*onMiddleClick)(const ComboKeys& held) = nullptr;
};

enum class EvdevRead { Drained, Gone };

// One record and the device it came from.
struct TimedEvent {
    EvdevDevice* device;
    input_event event;
};

// Reads what the device has (its descriptor is non-blocking) into `out`.
// Gone: end of file or the device was unplugged; the caller drops it.
EvdevRead ReadDeviceRecords(EvdevDevice& device, std::vector<TimedEvent>* out);
// Acts on the records of several devices in the order of their times, so
// a notch is judged with the keys as every keyboard had them at the notch.
// Read the wheels' devices before the keyboards: then every key event older
// than the newest notch read is among the records. Empties `events`.
void HandleInOrder(EvdevInputs& inputs, std::vector<TimedEvent>* events);
// ReadDeviceRecords and HandleInOrder for one device.
EvdevRead ReadDeviceEvents(EvdevInputs& inputs, EvdevDevice& device);

// Sets the device's keys down from the kernel's own state (EVIOCGKEY), for
// a device just opened; a descriptor that is no device changes nothing.
void ReloadKeys(EvdevDevice& device);

// Acts on one record, as ReadDeviceEvents does for each it reads.
void HandleInputEvent(EvdevInputs& inputs, EvdevDevice& device, const input_event& event);

// Publishes the union of every device's keys to the key-state seam.
void PublishKeysOf(const EvdevInputs& inputs);
