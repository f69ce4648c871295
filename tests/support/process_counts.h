// What another process holds: handles, GDI and USER objects, private memory.
// The leak checks of the fault tests and the soak compare two readings.
//
// Wine answers GetProcessHandleCount, GetGuiResources and the private usage
// of GetProcessMemoryInfo with 0, so where the system's answer is 0 the count
// is made by hand: the handles from the system's handle list, the GDI objects
// from the process's shared GDI handle table, the private memory from its
// committed private regions.
#pragma once

#include <windows.h>
#include <winternl.h>
#include <psapi.h>

#include <cstdio>
#include <vector>

struct ProcessCounts {
    DWORD handles = 0;
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    SIZE_T privateBytes = 0;
};

namespace processcounts {

// The layouts of the system's handle list and of the shared GDI handle table.
struct HandleEntry {
    ULONG ownerPid;
    BYTE objectType;
    BYTE flags;
    USHORT value;
    PVOID object;
    ULONG access;
};
struct HandleList {
    ULONG count;
    HandleEntry entries[1];
};
struct GdiEntry {
    UINT64 object;
    ULONG owner;
    USHORT unique;
    UCHAR type;
    UCHAR flags;
    UINT64 userPointer;
};
constexpr ULONG kSystemHandleInformation = 16;
constexpr size_t kGdiTableEntries = 0x10000;
constexpr size_t kPebGdiTableOffset = 0xF8; // PEB.GdiSharedHandleTable on x64

inline DWORD CountHandles(DWORD processId)
{
    using QueryFn = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<QueryFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query)
        return 0;
    std::vector<BYTE> buffer(1 << 20);
    ULONG needed = 0;
    NTSTATUS status;
    while ((status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed)) ==
               static_cast<NTSTATUS>(0xC0000004L) && buffer.size() < (64u << 20))
        buffer.resize(buffer.size() * 2);
    if (status != 0)
        return 0;
    const auto* list = reinterpret_cast<const HandleList*>(buffer.data());
    DWORD count = 0;
    for (ULONG i = 0; i < list->count; ++i)
        if (list->entries[i].ownerPid == processId)
            ++count;
    return count;
}

inline DWORD CountGdiObjects(HANDLE process, DWORD processId)
{
    PROCESS_BASIC_INFORMATION basic = {};
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof(basic), nullptr) != 0)
        return 0;
    UINT64 table = 0;
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<const BYTE*>(basic.PebBaseAddress) + kPebGdiTableOffset, &table,
                           sizeof(table), &read) || !table)
        return 0;
    std::vector<GdiEntry> entries(kGdiTableEntries);
    if (!ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(),
                           entries.size() * sizeof(GdiEntry), &read))
        return 0;
    DWORD count = 0;
    // Wine keeps a table per process and leaves the owner 0.
    for (const GdiEntry& entry : entries)
        if (entry.type != 0 && (entry.owner == 0 || (entry.owner & 0xFFFF) == (processId & 0xFFFF)))
            ++count;
    return count;
}

inline SIZE_T CountPrivateBytes(HANDLE process)
{
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region = {};
    for (const BYTE* address = nullptr;
         VirtualQueryEx(process, address, &region, sizeof(region)) == sizeof(region);
         address = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += region.RegionSize;
        if (region.RegionSize == 0)
            break;
    }
    return total;
}

} // namespace processcounts

// The process handle needs query and read rights (CreateProcess gives all).
inline ProcessCounts ReadProcessCounts(HANDLE process)
{
    ProcessCounts counts;
    const DWORD processId = GetProcessId(process);
    GetProcessHandleCount(process, &counts.handles);
    if (counts.handles == 0)
        counts.handles = processcounts::CountHandles(processId);
    counts.gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
    if (counts.gdiObjects == 0)
        counts.gdiObjects = processcounts::CountGdiObjects(process, processId);
    counts.userObjects = GetGuiResources(process, GR_USEROBJECTS);
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof(memory);
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory)))
        counts.privateBytes = memory.PrivateUsage;
    if (counts.privateBytes == 0)
        counts.privateBytes = processcounts::CountPrivateBytes(process);
    return counts;
}

inline void PrintProcessCounts(const char* when, const ProcessCounts& counts)
{
    std::printf("%-6s handles %lu, GDI objects %lu, USER objects %lu, private memory %llu KiB\n", when,
                counts.handles, counts.gdiObjects, counts.userObjects,
                static_cast<unsigned long long>(counts.privateBytes / 1024));
    std::fflush(stdout);
}
