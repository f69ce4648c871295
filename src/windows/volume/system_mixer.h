// The Windows mixer behind the volume engine: the default playback endpoint's
// volume, or the wave-output volume while no endpoint can be had. The
// wave-output volume is only the program's own session on current Windows, so
// the mixer keeps looking for an endpoint: when the system reports a device
// added, changed or made the default, and at most once a second otherwise.
#pragma once

#include <windows.h>
#include <mmdeviceapi.h>

// Initialises COM on the calling thread and looks for the output device when
// one is due, so that the thread's next reading or step does not pay for it.
// Optional: every reading and step does the same.
void PrepareSystemMixer();

// How a thread's mixer gets its device enumerator: the system's by default,
// a fake one in tests. Null puts the system's back. Takes effect at each
// thread's next look-up; tests follow it with ForgetSystemMixer.
using DeviceEnumeratorFactory = HRESULT (*)(IMMDeviceEnumerator** enumerator);
void SetDeviceEnumeratorFactory(DeviceEnumeratorFactory factory);

// A device enumerator from the factory in force, for a look-up of one's own
// (an application's sessions) on a thread with COM.
HRESULT CreateDeviceEnumerator(IMMDeviceEnumerator** enumerator);

// True while the calling thread's mixer has an endpoint in use; its device
// watch then reports changes, and no periodic look-up is needed.
bool SystemMixerHasEndpoint();

// The calling thread's mixer posts the message to the window whenever the
// system reports a change of the endpoint's level (by anybody) or of the
// devices; null posts nothing. The level is watched from the next look-up,
// which comes at the next use. The system calls from threads of its own, so
// only a message crosses over.
void SetMixerChangeListener(HWND window, UINT message);

// True while the calling thread's mixer has both watches standing: every
// change is announced, and its owner need not poll. Never with the
// wave-output fallback.
bool SystemMixerAnnouncesChanges();

// The output's mute switch, through the calling thread's endpoint. The
// wave-output fallback has none: CanMute is false there and a toggle does
// nothing. ToggleSystemMute says whether the switch was turned.
bool SystemMixerCanMute();
bool ToggleSystemMute();

// Drops the calling thread's enumerator and endpoint; the next use starts over.
void ForgetSystemMixer();
