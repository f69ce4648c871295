// The system output volume as a percentage: read, write, and one trigger's step.
#pragma once

// Level 0..100 of the left channel; 0.0 when the device cannot be read.
float GetVolumePercent();
// Writes the level to both channels of the first device; returns the level read back.
float SetVolumePercent(float level);
// Read-modify-write of one channel (left nonzero: low word); 1 on success.
int SetChannelVolume(double level, int left);
// One trigger's step up or down by the option "ChangeStep": one read-modify-
// write, never interleaved with another thread's write through these calls.
void StepVolume(bool up);
