#include "linux/input/evdev_source.h"

#include <dirent.h>
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "linux/input/evdev_reader.h"
#include "linux/input/key_events.h"
#include "linux/input/key_source.h"
#include "linux/handles/unique_fd.h"
#include "linux/input/wheel_event.h"

namespace {

struct Devices {
    std::string folder;
    EvdevInputs inputs;
    UniqueFd wake;
    UniqueFd watch; // inotify on the folder; empty where inotify failed
    // Whether the session is in front (another user's session or a text
    // console is not): only then does any event count.
    std::atomic<bool> active{true};
    std::atomic<bool> stopping{false};
};

struct ScanResult {
    int wheels = 0;
    int refused = 0;
};

struct LibevdevFree {
    void operator()(libevdev* device) const { libevdev_free(device); }
};

// What the device can send, or nothing worth reading (a power button, a
// lid switch) or not an evdev node at all.
bool Probe(int fd, EvdevCaps* caps)
{
    libevdev* raw = nullptr;
    if (libevdev_new_from_fd(fd, &raw) < 0)
        return false;
    const std::unique_ptr<libevdev, LibevdevFree> device(raw);
    caps->wheel = libevdev_has_event_code(raw, EV_REL, REL_WHEEL);
    caps->hiResWheel = libevdev_has_event_code(raw, EV_REL, REL_WHEEL_HI_RES);
    for (int code : kTrackedEvdevKeys)
        caps->keys = caps->keys || libevdev_has_event_code(raw, EV_KEY, code);
    return caps->wheel || caps->hiResWheel || caps->keys;
}

void SetBit(unsigned char* bits, int bit)
{
    bits[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
}

void SetMask(int fd, unsigned type, const unsigned char* bits, size_t size)
{
    input_mask mask{type, static_cast<uint32_t>(size), reinterpret_cast<uintptr_t>(bits)};
    ioctl(fd, EVIOCSMASK, &mask);
}

// Only the events Sonaro acts on are queued for it (EVIOCSMASK, Linux 4.4):
// a moving mouse or typing wakes nothing, and no other keystroke is read at
// all. The kernel drops reports left empty. Where the ioctl is refused,
// everything comes and the reader ignores it.
void NarrowEvents(int fd)
{
    unsigned char types[EV_CNT / 8] = {}; // type 0 stands for the event types
    SetBit(types, EV_KEY);
    SetBit(types, EV_REL);
    SetMask(fd, EV_SYN, types, sizeof types);
    unsigned char keys[KEY_CNT / 8] = {};
    for (int code : kTrackedEvdevKeys)
        SetBit(keys, code);
    SetBit(keys, BTN_MIDDLE);
    SetMask(fd, EV_KEY, keys, sizeof keys);
    unsigned char relatives[REL_CNT / 8] = {};
    SetBit(relatives, REL_WHEEL);
    SetBit(relatives, REL_WHEEL_HI_RES);
    SetMask(fd, EV_REL, relatives, sizeof relatives);
}

bool IsOpen(const EvdevInputs& inputs, const std::string& path)
{
    for (const auto& device : inputs.devices) {
        if (device->path == path)
            return true;
    }
    return false;
}

// Opens every event node not open yet. Read only, and never EVIOCGRAB: the
// compositor must go on getting every event.
ScanResult ScanFolder(Devices& source)
{
    ScanResult result;
    DIR* dir = opendir(source.folder.c_str());
    if (!dir)
        return result;
    while (const dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, "event", 5) != 0)
            continue;
        const std::string path = source.folder + "/" + entry->d_name;
        if (IsOpen(source.inputs, path))
            continue;
        UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!fd) {
            if (errno == EACCES || errno == EPERM)
                ++result.refused;
            continue;
        }
        auto device = std::make_unique<EvdevDevice>();
        if (!Probe(fd.get(), &device->caps))
            continue;
        NarrowEvents(fd.get());
        // One clock for every device, so their records can be put in order.
        int clock = CLOCK_MONOTONIC;
        ioctl(fd.get(), EVIOCSCLOCKID, &clock);
        device->path = path;
        device->fd = std::move(fd);
        ReloadKeys(*device);
        if (device->caps.wheel || device->caps.hiResWheel)
            ++result.wheels;
        source.inputs.devices.push_back(std::move(device));
    }
    closedir(dir);
    PublishKeysOf(source.inputs);
    return result;
}

void DrainWatch(int watchFd)
{
    alignas(inotify_event) char buffer[4096];
    while (read(watchFd, buffer, sizeof buffer) > 0) {
    }
}

// What came while the session was not in front is dropped unread, and
// the keys are taken afresh from the kernel.
void Resume(Devices& source)
{
    std::vector<TimedEvent> stale;
    auto& devices = source.inputs.devices;
    for (size_t i = devices.size(); i-- > 0;) {
        EvdevDevice* device = devices[i].get();
        const EvdevRead read = ReadDeviceRecords(*device, &stale);
        stale.clear();
        if (read == EvdevRead::Gone) {
            devices.erase(devices.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        device->dropping = false;
        device->partialBytes = 0;
        device->hiResRemainder = 0;
        ReloadKeys(*device);
    }
    ClearKeyEvents();
    PublishKeysOf(source.inputs);
}

void RunEvdevThread(Devices* source)
{
    std::vector<pollfd> fds;
    std::vector<TimedEvent> events;
    bool wasActive = source->active.load();
    for (;;) {
        const bool active = source->active.load();
        if (active && !wasActive)
            Resume(*source);
        wasActive = active;
        fds.clear();
        fds.push_back({source->wake.get(), POLLIN, 0});
        fds.push_back({source->watch.get(), POLLIN, 0}); // a negative fd is skipped
        for (const auto& device : source->inputs.devices)
            fds.push_back({active ? device->fd.get() : -1, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents != 0) {
            uint64_t count = 0;
            (void)!read(source->wake.get(), &count, sizeof count);
            if (source->stopping.load())
                return;
        }
        // Devices in the order polled, the wheels' first (see HandleInOrder);
        // a gone one is dropped after the pass.
        auto& devices = source->inputs.devices;
        bool lost = false;
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = 2; i < fds.size(); ++i) {
                EvdevDevice& device = *devices[i - 2];
                const bool wheel = device.caps.wheel || device.caps.hiResWheel;
                if (fds[i].revents == 0 || wheel != (pass == 0))
                    continue;
                if (ReadDeviceRecords(device, &events) == EvdevRead::Gone) {
                    device.fd.reset();
                    lost = true;
                }
            }
        }
        HandleInOrder(source->inputs, &events);
        if (lost) {
            for (size_t i = devices.size(); i-- > 0;) {
                if (!devices[i]->fd)
                    devices.erase(devices.begin() + static_cast<std::ptrdiff_t>(i));
            }
            PublishKeysOf(source->inputs);
        }
        // A new node, or a node's permissions set by udev after it appeared.
        if (fds[1].revents != 0) {
            DrainWatch(source->watch.get());
            ScanFolder(*source);
        }
    }
}

} // namespace

struct EvdevSource::Running {
    Devices devices;
    std::thread thread;
};

EvdevSource::EvdevSource() = default;

EvdevSource::~EvdevSource()
{
    Stop();
}

EvdevStart EvdevSource::Start(const char* folder)
{
    if (m_running)
        return EvdevStart::Running;
    DIR* dir = opendir(folder);
    if (!dir)
        return EvdevStart::NoDevices;
    closedir(dir);
    auto running = std::make_unique<Running>();
    Devices& source = running->devices;
    source.folder = folder;
    source.inputs.onWheel = ApplyWheelDelta;
    source.inputs.onMiddleClick = ApplyMiddleClick;
    ClearKeyEvents();
    source.watch.reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (source.watch && inotify_add_watch(source.watch.get(), folder, IN_CREATE | IN_ATTRIB) < 0)
        source.watch.reset();
    const ScanResult scan = ScanFolder(source);
    source.wake.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!source.wake || (scan.wheels == 0 && scan.refused > 0))
        return scan.refused > 0 ? EvdevStart::NoAccess : EvdevStart::NoDevices;
    SelectKeySource(KeySource::Events);
    m_running = std::move(running);
    m_running->thread = std::thread(RunEvdevThread, &m_running->devices);
    return EvdevStart::Running;
}

void EvdevSource::Stop()
{
    if (!m_running)
        return;
    m_running->devices.stopping.store(true);
    const uint64_t one = 1;
    (void)!write(m_running->devices.wake.get(), &one, sizeof one);
    m_running->thread.join();
    SelectKeySource(KeySource::X11Keymap);
    m_running.reset();
    ClearKeyEvents();
}

void EvdevSource::SetSessionActive(bool active)
{
    if (!m_running || m_running->devices.active.exchange(active) == active)
        return;
    const uint64_t one = 1;
    (void)!write(m_running->devices.wake.get(), &one, sizeof one);
}
