// Bounded copies into the core library's fixed name buffers.
#pragma once

#include <cstddef>

namespace krn {

// Copies `source` (null means empty) into `target`, cut to fit and always
// terminated; a cut never leaves the first half of a surrogate pair behind.
inline void CopyTruncated(wchar_t* target, size_t capacity, const wchar_t* source)
{
    size_t length = 0;
    if (source) {
        while (length + 1 < capacity && source[length] != L'\0') {
            target[length] = source[length];
            ++length;
        }
        const bool cut = source[length] != L'\0';
        if (cut && length > 0 && target[length - 1] >= 0xD800 && target[length - 1] <= 0xDBFF)
            --length;
    }
    target[length] = L'\0';
}

// Widens a narrow text of the build tools (ASCII); anything else becomes '?'.
inline void WidenAscii(wchar_t* target, size_t capacity, const char* source)
{
    size_t length = 0;
    if (source) {
        for (; length + 1 < capacity && source[length] != '\0'; ++length) {
            const unsigned char c = static_cast<unsigned char>(source[length]);
            target[length] = c < 0x80 ? static_cast<wchar_t>(c) : L'?';
        }
    }
    target[length] = L'\0';
}

} // namespace krn
