// What the desktop must know before the program object is made.
#pragma once

// Whether a QApplication can show windows: a display is named, or the user
// chose a Qt platform that needs none. Asks no server.
bool HasGraphicalSession();

// Before the QApplication: Sonaro's windows go through X11 (XWayland on a
// Wayland session) unless the user chose a Qt platform, since a Wayland
// client may neither place its popup nor keep it above other windows.
void PreferX11Windows();

// After the QApplication, before the first window: names and icon.
void SetUpApplicationIdentity();
