// The mark by which a copy of the application sees that another copy runs.
#pragma once

#include "windows/handles/handle_owners.h"

namespace krn {

// Opens the session-wide mark for `internalName`. *otherCopy becomes 1 when
// another copy already had it (or holds it beyond our access rights), else 0.
UniqueHandle CreateSingleCopyMark(const wchar_t* internalName, int* otherCopy);

} // namespace krn
