// What the latency test and its sender share: a section with the move in
// flight and its send and arrival times, and an event for "it arrived".
#pragma once

#include <windows.h>

namespace latency {

inline constexpr wchar_t kSection[] = L"SonaroLatencyProbe";
inline constexpr wchar_t kSeenEvent[] = L"SonaroLatencySeen";
inline constexpr int kMaxMoves = 256;

struct Probe {
    LONG current; // the move in flight, or -1
    LONG expectX; // where it puts the cursor, in screen pixels
    LONG expectY;
    LONG resent;  // moves sent again after a second without arriving
    LONGLONG sentAt[kMaxMoves]; // performance counter, before SendInput
    LONGLONG seenAt[kMaxMoves]; // performance counter, in the window procedure
};

// The notch pattern: up, up, down, and again, so that a reordered pair of
// steps shows in the levels written.
inline int NotchDelta(int notch)
{
    return notch % 3 == 2 ? -120 : 120;
}

} // namespace latency
