// The system output volume as a percentage: read, write, and one trigger's step.
#pragma once

// Level 0..100 of the left channel, above 100 where the device goes above
// full volume; 0.0 when the device cannot be read.
float GetVolumePercent();

// One reading's level (as GetVolumePercent gives it) and mute switch.
struct VolumeState {
    float level = 0.0f;
    bool muted = false;
};
inline bool operator==(const VolumeState& a, const VolumeState& b)
{
    return a.level == b.level && a.muted == b.muted;
}
inline bool operator!=(const VolumeState& a, const VolumeState& b)
{
    return !(a == b);
}
// An unreadable device reads as silence, not muted.
VolumeState GetVolumeState();
// Writes the level to both channels of the first device; returns the level read back.
float SetVolumePercent(float level);
// Read-modify-write of one channel (left nonzero: low word); 1 on success.
int SetChannelVolume(double level, int left);
// One trigger's step up or down by the option "ChangeStep": one read-modify-
// write, never interleaved with another thread's write through these calls.
// Above full volume a step down lowers the level by one step from where it
// is, and a step up leaves it (steps raise no further than 100). A step
// never touches the mute switch.
void StepVolume(bool up);
