// The language of Sonaro's texts and dialogs: the stored choice "Language"
// (1033 English, 1031 German), else German for a German locale, else English.
#pragma once

#include <cstdint>

#include <QString>

#include "core/texts/texts.h"

namespace lang {
inline constexpr uint32_t kEnglish = 1033;
inline constexpr uint32_t kGerman = 1031;
inline constexpr wchar_t kOptionName[] = L"Language";
} // namespace lang

// A known stored id wins; anything else falls back to the locale.
TextLanguage ResolveLanguage(uint32_t stored, bool localeIsGerman);
// Read at every call, so a choice made in the language dialog applies to the
// next text and dialog.
TextLanguage CurrentLanguage();
uint32_t LanguageId(TextLanguage language);
void StoreLanguage(TextLanguage language);

// Text id of the core table in the current language.
QString UiText(int id);
// Text id (a format with one level) filled with the level, at most
// kFormattedChars - 1 characters: the bounded formatter both editions use.
inline constexpr int kFormattedChars = 256;
inline constexpr int kMenuLineChars = 512;
QString FormatLevelText(const wchar_t* format, double level, int capacity = kFormattedChars);
