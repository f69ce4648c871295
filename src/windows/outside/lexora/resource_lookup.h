// Resources of one exact language, and the texts of a string-table block.
#pragma once

#include <windows.h>

namespace lexora {

// The resource filed under exactly this language, or null. FindResourceExW
// alone would quietly fall back to another language.
HRSRC FindResourceExact(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);

// Calls store(index, text, length) for each non-empty text of a string-table
// block (16 length-prefixed texts, not terminated); stops at a damaged entry.
template <typename Store>
void ForEachBlockText(const WCHAR* data, DWORD chars, Store store)
{
    const WCHAR* end = data + chars;
    for (unsigned index = 0; index < 16 && data < end; ++index) {
        unsigned length = *data++;
        if (length > static_cast<unsigned>(end - data))
            return;
        if (length)
            store(index, data, length);
        data += length;
    }
}

} // namespace lexora
