// Keeps a test program's option file out of the user's configuration.
#pragma once

// Points XDG_CONFIG_HOME at a fresh folder of this program's own; call
// before the first option is read or written.
void PrepareTestSession();
