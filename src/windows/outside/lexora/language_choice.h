// The two languages of the language module and how the current one is chosen.
#pragma once

#include <windows.h>

namespace lexora {

inline constexpr WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US); // 1033
inline constexpr WORD kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);       // 1031
// The string table files its German texts under LANG_SYSTEM_DEFAULT, not
// under 1031 where the German dialog templates are.
inline constexpr WORD kGermanTexts = MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT); // 0x0800

// Name of the REG_DWORD value in the option store's key that holds the choice.
inline constexpr wchar_t kLanguageValue[] = L"Language";

inline bool IsKnownLanguage(DWORD language)
{
    return language == kEnglish || language == kGerman;
}

// A valid stored choice wins; without one a German user interface (any
// German sublanguage) gets German, every other one English.
inline WORD ResolveLanguage(bool hasStored, DWORD stored, LANGID uiLanguage)
{
    if (hasStored && IsKnownLanguage(stored))
        return static_cast<WORD>(stored);
    return PRIMARYLANGID(uiLanguage) == LANG_GERMAN ? kGerman : kEnglish;
}

// The current language for the store under HKCU\storeKey.
WORD ReadLanguageChoice(const wchar_t* storeKey);
// Writes the choice; false when the store cannot be written.
bool StoreLanguageChoice(const wchar_t* storeKey, WORD language);

} // namespace lexora
