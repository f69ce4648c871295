/*
 * Defines PNX_SYSTRAYICON's constructor and destructor with the compiler's defaults.
 */
#include "pnx_systrayicon.h"
PNX_SYSTRAYICON::PNX_SYSTRAYICON() = default;
PNX_SYSTRAYICON::~PNX_SYSTRAYICON() = default;
