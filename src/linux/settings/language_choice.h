// The language of Sonaro's texts and dialogs by the core's rule, from the
// stored choice "Language" and the locale.
#pragma once

#include <cstdint>

#include <QString>

#include "core/texts/language_rule.h"
#include "core/texts/texts.h"

// A known stored id wins; anything else falls back to the locale.
TextLanguage ResolveLanguage(uint32_t stored, bool localeIsGerman);
// Read at every call, so a choice made in the language dialog applies to the
// next text and dialog.
TextLanguage CurrentLanguage();
void StoreLanguage(TextLanguage language);

// Text id of the core table in the current language.
QString UiText(int id);
// Text id (a format with one level) filled with the level, at most
// kFormattedChars - 1 characters: the bounded formatter both editions use.
inline constexpr int kFormattedChars = 256;
inline constexpr int kMenuLineChars = 512;
QString FormatLevelText(const wchar_t* format, double level, int capacity = kFormattedChars);
