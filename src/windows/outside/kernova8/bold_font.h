// The bold dialog font behind KRN_hFontBold.
#pragma once

namespace krn {

// Creates KRN_hFontBold on the first call; later calls keep that font, which
// controls may already be using.
void CreateBoldFontOnce();

} // namespace krn
