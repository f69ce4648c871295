/*
 * Defines the bold font handle, default construction, and a font setter that does nothing.
 */
#include "krn_execore.h"
KRN_API HFONT KRN_hFontBold = nullptr;
KRN_EXECORE::KRN_EXECORE() = default;
KRN_EXECORE::~KRN_EXECORE() = default;
KRN_API void KRN_SetWindowFont(HWND, HFONT, int) {}
