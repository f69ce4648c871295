// The desktop surfaces of the running copy: tray icon and menu, the volume
// popup, notifications, the monitor that drives them, the splash and the
// dialogs. The engine (mixer, wheel and keys) is started apart from these.
#pragma once

// Before the QApplication: Sonaro's windows go through X11 (XWayland on a
// Wayland session) unless the user chose a Qt platform, since a Wayland
// client may neither place its popup nor keep it above other windows.
void PreferX11Windows();

// Call once the QApplication exists and this copy is the only one; then run
// the event loop. firstRun opens the settings dialog before the splash.
void StartDesktop(bool firstRun);
