// The desktop surfaces of the running copy: tray icon and menu, the volume
// popup, notifications, the monitor that drives them, the splash and the
// dialogs. The engine (mixer, wheel and keys) is started apart from these.
#pragma once

// Call once the QApplication exists and this copy is the only one; then run
// the event loop. firstRun opens the settings dialog before the splash.
void StartDesktop(bool firstRun);
