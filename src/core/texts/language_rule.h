// Which language Sonaro speaks: the stored choice "Language" when it is one
// of the two known ids, else German for a German system language, else
// English. Both editions decide it here; each reads the stored value and the
// system's language its own way.
#pragma once

#include <cstdint>

#include "core/texts/texts.h"

namespace lang {
inline constexpr uint32_t kEnglish = 1033; // English (United States)
inline constexpr uint32_t kGerman = 1031;  // German (Germany)
inline constexpr wchar_t kOptionName[] = L"Language";
} // namespace lang

inline constexpr bool IsKnownLanguage(uint32_t id)
{
    return id == lang::kEnglish || id == lang::kGerman;
}

// hasStored: a value of the right type was found (its content may still be
// anything); systemIsGerman: the user interface or locale is German.
inline constexpr uint32_t ResolveLanguageId(bool hasStored, uint32_t stored, bool systemIsGerman)
{
    if (hasStored && IsKnownLanguage(stored))
        return stored;
    return systemIsGerman ? lang::kGerman : lang::kEnglish;
}

inline constexpr TextLanguage TextLanguageOf(uint32_t id)
{
    return id == lang::kGerman ? TextLanguage::German : TextLanguage::English;
}

inline constexpr uint32_t LanguageId(TextLanguage language)
{
    return language == TextLanguage::German ? lang::kGerman : lang::kEnglish;
}
