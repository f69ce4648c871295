// The program's one object of each component library, and the module instance
// the core library is handed at start.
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
