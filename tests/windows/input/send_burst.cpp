// Test helper: from a process of its own, moves the mouse to and fro
// between two points 40 pixels apart, each move only after the window under
// the cursor has reported the one before, and turns the wheel (no keys held) evenly between the moves.
//   send_burst.exe MOVES NOTCHES
// The send time of each move goes to the latency probe; the window writes
// the arrival time. Exit code 0 when every move arrived.
#include <windows.h>

#include <cwchar>

#include "latency_probe.h"

namespace {

bool Send(INPUT input)
{
    return SendInput(1, &input, sizeof(input)) == 1;
}

INPUT Wheel(int delta)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.mouseData = static_cast<DWORD>(delta);
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    return input;
}

// To a point on the primary screen, absolute: relative moves can drift from
// where the sender thinks the cursor is.
INPUT MoveTo(POINT to)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((to.x * 65536LL + 32768) / GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = static_cast<LONG>((to.y * 65536LL + 32768) / GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 2;
    const int moves = static_cast<int>(std::wcstol(argv[1], nullptr, 10));
    const int notches = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
    if (moves <= 0 || moves > latency::kMaxMoves || notches < 0 || notches > moves)
        return 2;
    HANDLE section = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, latency::kSection);
    HANDLE seen = OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, latency::kSeenEvent);
    if (!section || !seen)
        return 3;
    auto* probe = static_cast<latency::Probe*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(latency::Probe)));
    if (!probe)
        return 3;
    POINT start;
    GetCursorPos(&start);
    const int every = notches ? moves / notches : moves + 1;
    int sent = 0;
    int missing = 0;
    for (int i = 0; i < moves; ++i) {
        if (sent < notches && i % every == 0)
            Send(Wheel(latency::NotchDelta(sent++)));
        // Right and back: each move ends where the cursor was not.
        const POINT to = {start.x + ((i & 1) ? 0 : 40), start.y};
        probe->expectX = to.x;
        probe->expectY = to.y;
        InterlockedExchange(&probe->current, i);
        // Wine on a virtual X screen now and then loses a synthetic move (it
        // does so with no hook in the system too): one not seen within a
        // second is sent again, timed from the new send.
        bool arrived = false;
        for (int attempt = 0; attempt < 5 && !arrived; ++attempt) {
            if (attempt > 0)
                ++probe->resent;
            LARGE_INTEGER now;
            QueryPerformanceCounter(&now);
            probe->sentAt[i] = now.QuadPart;
            Send(MoveTo(to));
            arrived = WaitForSingleObject(seen, 1000) == WAIT_OBJECT_0;
        }
        if (!arrived)
            ++missing;
    }
    InterlockedExchange(&probe->current, -1);
    UnmapViewOfFile(probe);
    CloseHandle(seen);
    CloseHandle(section);
    return missing == 0 ? 0 : 1;
}
