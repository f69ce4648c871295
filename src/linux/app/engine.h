// What makes the volume move: the sound server connection, the wheel source
// and the arrow keys' 100 ms tick. The surfaces that announce a change are
// started by main beside it.
#pragma once

// Needs the QApplication. Every part that cannot start leaves the others
// running: without a sound server yet, the connection keeps trying.
void StartEngine();
// Disconnects from the sound server before the process ends.
void StopEngine();
