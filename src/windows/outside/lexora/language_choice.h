// The two languages of the language module and how the current one is chosen.
#pragma once

#include <windows.h>

#include "core/texts/language_rule.h"

namespace lexora {

inline constexpr WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
inline constexpr WORD kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
static_assert(kEnglish == lang::kEnglish && kGerman == lang::kGerman, "the core's language ids");
// The string table files its German texts under LANG_SYSTEM_DEFAULT, not
// under 1031 where the German dialog templates are.
inline constexpr WORD kGermanTexts = MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT); // 0x0800

// Name of the REG_DWORD value in the option store's key that holds the choice.
inline constexpr const wchar_t* kLanguageValue = lang::kOptionName;

// The core's rule; any German sublanguage of the user interface is German.
inline WORD ResolveLanguage(bool hasStored, DWORD stored, LANGID uiLanguage)
{
    return static_cast<WORD>(ResolveLanguageId(hasStored, stored, PRIMARYLANGID(uiLanguage) == LANG_GERMAN));
}

// The current language for the store under HKCU\storeKey.
WORD ReadLanguageChoice(const wchar_t* storeKey);
// Writes the choice; false when the store cannot be written.
bool StoreLanguageChoice(const wchar_t* storeKey, WORD language);

} // namespace lexora
