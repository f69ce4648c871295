// The Windows mixer behind the volume engine: the default playback endpoint's
// master volume, or the wave-output volume where no endpoint can be written.
#pragma once

// Initialises COM on the calling thread and finds the output device, so that
// the thread's first reading or step does not pay for it. Optional: every
// call does the same when it is still needed.
void PrepareSystemMixer();
