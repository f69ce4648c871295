// Steering the simulated output device (the tests' winmm.dll) from a test:
// its volume pair, its failure switches and its count of accepted writes.
#pragma once

#include <windows.h>

#include <cstdint>

#include "support/simulated_device/device_state.h"

class SimulatedDevice {
public:
    // Opens the device's section, creating it if no process has yet.
    SimulatedDevice()
        : m_section(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                       sizeof(simdev::DeviceState), simdev::kSectionName))
    {
        if (m_section)
            m_state = static_cast<simdev::DeviceState*>(
                MapViewOfFile(m_section, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(simdev::DeviceState)));
    }
    ~SimulatedDevice()
    {
        if (m_state)
            UnmapViewOfFile(m_state);
        if (m_section)
            CloseHandle(m_section);
    }
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    bool IsOpen() const { return m_state != nullptr; }

    uint32_t Pair() const { return static_cast<uint32_t>(m_state->pair); }
    uint16_t Left() const { return static_cast<uint16_t>(Pair() & 0xFFFF); }
    uint16_t Right() const { return static_cast<uint16_t>(Pair() >> 16); }
    void SetPair(uint32_t pair) { InterlockedExchange(&m_state->pair, static_cast<LONG>(pair)); }
    void SetWords(uint16_t left, uint16_t right) { SetPair(left | (static_cast<uint32_t>(right) << 16)); }

    void SetMapperReadFails(bool fails) { InterlockedExchange(&m_state->mapperReadFails, fails); }
    void SetDeviceReadFails(bool fails) { InterlockedExchange(&m_state->deviceReadFails, fails); }
    void SetDeviceWriteFails(bool fails) { InterlockedExchange(&m_state->deviceWriteFails, fails); }
    long WriteCount() const { return m_state->writeCount; }

    // A working device at the given pair with the write count at zero.
    void Reset(uint32_t pair)
    {
        SetMapperReadFails(false);
        SetDeviceReadFails(false);
        SetDeviceWriteFails(false);
        InterlockedExchange(&m_state->writeCount, 0);
        SetPair(pair);
    }

private:
    HANDLE m_section;
    simdev::DeviceState* m_state = nullptr;
};
