#include "core/texts/language_rule.h"
#include "core/texts/texts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// The blocks of ids only the Linux edition shows, each followed by a gap.
const std::pair<int, int> kLinuxBlocks[] = {{text::kLinuxFirst, text::kLinuxLast}, {text::kSaveFirst, text::kSaveLast}, {text::kMuted, text::kMuted}};

TEST(LanguageRule, AKnownStoredChoiceWinsElseTheSystemsLanguage)
{
    struct Row {
        bool hasStored;
        uint32_t stored;
        bool systemIsGerman;
        uint32_t expected;
    };
    const Row rows[] = {
        {true, 1031, false, 1031}, {true, 1033, true, 1033},  // the choice wins
        {false, 1031, false, 1033},                           // a value of the wrong type is none
        {true, 0, true, 1031},     {true, 0, false, 1033},    // nothing chosen
        {true, 2055, true, 1031},  {true, 7, false, 1033},    // unknown ids: the system
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ResolveLanguageId(row.hasStored, row.stored, row.systemIsGerman), row.expected)
            << row.hasStored << " " << row.stored << " " << row.systemIsGerman;
    }
    EXPECT_EQ(TextLanguageOf(LanguageId(TextLanguage::German)), TextLanguage::German);
    EXPECT_EQ(TextLanguageOf(LanguageId(TextLanguage::English)), TextLanguage::English);
}

TEST(TextTable, EveryIdHasBothLanguagesAndNoLinuxTextSpeaksOfTheRegistry)
{
    const TextLanguage languages[] = {TextLanguage::English, TextLanguage::German};
    for (TextLanguage language : languages) {
        for (int id = text::kFirst; id <= text::kLast; ++id)
            EXPECT_STRNE(LookUpText(language, id), L"") << id;
        for (const auto& [first, last] : kLinuxBlocks) {
            for (int id = first; id <= last; ++id) {
                const std::wstring text = LookUpText(language, id);
                EXPECT_FALSE(text.empty()) << id;
                EXPECT_EQ(text.find(L"registry"), std::wstring::npos) << id;
                EXPECT_EQ(text.find(L"Registrierung"), std::wstring::npos) << id;
            }
        }
    }
    for (const auto& block : kLinuxBlocks)
        EXPECT_STREQ(LookUpText(TextLanguage::German, block.second + 1), L"") << block.second + 1;
    EXPECT_STREQ(LookUpText(TextLanguage::English, text::kLast + 1), L"");
}

} // namespace
