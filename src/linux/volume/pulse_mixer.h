// The sound server connection behind the engine's mixer seam: the default
// sink's volume, kept current from the server's change events on a thread of
// libpulse's own, and reconnected on a backoff when the server goes away.
#pragma once

// Starts the connection thread; the first connection may still be on its way
// when this returns. False only when the thread cannot be started.
bool StartPulseMixer();
// Disconnects and stops the thread. Reads fail from then on.
void StopPulseMixer();

// Waits until the default sink is known (reads succeed); false at the deadline.
bool WaitForPulseSink(int timeoutMs);
// Waits until the server has answered every volume write so far.
bool WaitForPulseWrites(int timeoutMs);

// Called whenever the level the engine reads may have changed (a server
// event, a write, a new default sink, the connection back), on the
// connection thread or on the writer's thread; not when reads start to fail,
// since a failed reading is no new level. Keep it short and thread-safe:
// hand the news to the thread that owns the windows.
using PulseChangeHandler = void (*)(void* context);
void SetPulseChangeHandler(PulseChangeHandler handler, void* context);

// How many connections were attempted since the start; shows the backoff.
unsigned PulseConnectAttempts();
