// Process-wide values of the program: the three component objects and the few
// values the main thread shares between windows.
#pragma once

#include <windows.h>

#include "kernova8/krn_execore.h"
#include "lexora/lxr_langmodule.h"
#include "panelix/pnx_systrayicon.h"

extern KRN_EXECORE g_core;
extern LXR_LANGMODULE g_lang;
extern PNX_SYSTRAYICON g_tray;

// The instance wWinMain received; the autostart entry finds the executable by it.
extern HINSTANCE g_hInstance;
// The trailer window, created hidden by the main window.
extern HWND g_hTrailerWnd;
// The level the volume-change monitor saw last.
extern float g_lastSeenLevel;
