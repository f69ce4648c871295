// Exact-language resource lookup.
#include "resource_lookup.h"

namespace lexora {
namespace {

struct LanguageSearch {
    WORD wanted;
    bool found;
};

// Returning FALSE stops the enumeration at the first exact match; EnumResourceLanguagesW then
// reports failure, and FindResourceExact ignores that.
BOOL CALLBACK MatchLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param)
{
    auto* search = reinterpret_cast<LanguageSearch*>(param);
    if (language != search->wanted)
        return TRUE;
    search->found = true;
    return FALSE;
}

} // namespace

// The enumeration confirms an exact language first, so the FindResourceExW call that follows
// cannot fall back to another language.
HRSRC FindResourceExact(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language)
{
    LanguageSearch search{language, false};
    EnumResourceLanguagesW(module, type, name, MatchLanguage, reinterpret_cast<LONG_PTR>(&search));
    return search.found ? FindResourceExW(module, type, name, language) : nullptr;
}

} // namespace lexora
