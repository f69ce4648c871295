// Losing the X server (the session ending, the server killed) ends Sonaro
// at once with exit code 0: no crash report, no core. Left to the
// libraries, Xlib calls exit() from whichever thread notices and Qt from the
// main thread, so static destructors ran on two threads while the sound
// server's and the wheel's threads still used what they destroyed.
#pragma once

// Needs the QApplication; call once, before the wheel source starts.
void EndOnDisplayLoss();
