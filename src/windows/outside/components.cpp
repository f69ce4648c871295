#include "windows/outside/components.h"

// Defined in one file so that static initialisation constructs them in this
// order: core, language module, tray icon.
KRN_EXECORE g_core;
LXR_LANGMODULE g_lang;
PNX_SYSTRAYICON g_tray;

HINSTANCE g_hInstance = nullptr;
