/*
 * Checks the language rule and the text table. ResolveLanguageId is checked row by row. Every id
 * must have a non-empty text in both languages. The Linux-only blocks must avoid the registry
 * wording and stay apart, with an empty id after each. Each dialog's controls must carry distinct
 * Alt letters, as MnemonicOf finds them.
 */
#include "core/texts/language_rule.h"
#include "core/texts/texts.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The blocks of ids only the Linux edition shows, each followed by a gap.
const std::pair<int, int> kLinuxBlocks[] = {{text::kLinuxFirst, text::kLinuxLast}, {text::kSaveFirst, text::kSaveLast}, {text::kMuted, text::kMuted},
                                            {text::kGestureFirst, text::kGestureLast}};

TEST(LanguageRule, AKnownStoredChoiceWinsElseTheSystemsLanguage)
{
    struct Row {
        bool hasStored;
        uint32_t stored;
        bool systemIsGerman;
        uint32_t expected;
    };
    // A zero or unknown stored id falls back like an absent one: 1031 where the system is German,
    // else 1033.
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
    // LanguageId and TextLanguageOf must map each language there and back.
    EXPECT_EQ(TextLanguageOf(LanguageId(TextLanguage::German)), TextLanguage::German);
    EXPECT_EQ(TextLanguageOf(LanguageId(TextLanguage::English)), TextLanguage::English);
}

TEST(TextTable, EveryIdHasBothLanguagesAndNoLinuxTextSpeaksOfTheRegistry)
{
    const TextLanguage languages[] = {TextLanguage::English, TextLanguage::German};
    for (TextLanguage language : languages) {
        for (int id = text::kFirst; id <= text::kLast; ++id)
            EXPECT_STRNE(LookUpText(language, id), L"") << id;
        // Each block is walked from first to last inclusive; a one-id block is written as {id,
        // id}.
        for (const auto& [first, last] : kLinuxBlocks) {
            for (int id = first; id <= last; ++id) {
                const std::wstring text = LookUpText(language, id);
                EXPECT_FALSE(text.empty()) << id;
                EXPECT_EQ(text.find(L"registry"), std::wstring::npos) << id;
                EXPECT_EQ(text.find(L"Registrierung"), std::wstring::npos) << id;
            }
        }
    }
    // The blocks keep apart: a block that reaches into another hides its texts.
    for (const auto& a : kLinuxBlocks) {
        for (const auto& b : kLinuxBlocks) {
            // Addresses are compared so that no block is tested against itself. Two blocks are
            // apart when one ends before the other begins.
            if (&a != &b) {
                EXPECT_TRUE(a.second < b.first || b.second < a.first) << a.first << " and " << b.first;
            }
        }
    }
    EXPECT_STREQ(LookUpText(TextLanguage::English, text::kSaveHeadline), L"Sonaro cannot save this setting.");
    // The id just after each block's last must give an empty German text; this is the gap the
    // table keeps after every block.
    for (const auto& block : kLinuxBlocks)
        EXPECT_STREQ(LookUpText(TextLanguage::German, block.second + 1), L"") << block.second + 1;
    EXPECT_STREQ(LookUpText(TextLanguage::English, text::kLast + 1), L"");
}

// The Alt+letter a "&" marks in a text, lower case; 0 when there is none or
// more than one.
wchar_t MnemonicOf(const std::wstring& text)
{
    wchar_t found = 0;
    // The loop stops one character short, so a trailing lone '&' marks nothing.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&')
            continue;
        if (text[i + 1] == L'&') {
            ++i; // "&&" is a plain "&"
            continue;
        }
        // A second marker, or a marker before a non-letter, gives 0. For example, "a&b&c" finds
        // 'b', then returns 0 at the second '&'.
        if (found || !std::iswalpha(text[i + 1]))
            return 0;
        // The letter is stored in lower case so that 'R' and 'r' in one dialog collide; "sta&rten"
        // gives 'r'.
        found = static_cast<wchar_t>(std::towlower(text[i + 1]));
    }
    return found;
}

TEST(TextTable, EveryCheckBoxAndButtonHasItsOwnAltLetterInItsDialog)
{
    using namespace text;
    // Ids are grouped by dialog. OK and Cancel appear in several groups because letters need only
    // differ within one dialog.
    const std::vector<std::vector<int>> dialogs = {
        {kSettingsWheel, kSettingsArrows, kKeyCtrl, kKeyAlt, kKeyShift, kSettingsAutostart, kSettingsNotify,
         kSettingsWheelOverIcon, kSettingsAppWheel, kButtonOk, kButtonCancel},
        {kButtonOk, kButtonCancel}, // the language dialog
        {kButtonOk},                // the info dialog
    };
    for (TextLanguage language : {TextLanguage::English, TextLanguage::German}) {
        for (const std::vector<int>& dialog : dialogs) {
            std::set<wchar_t> letters;
            for (int id : dialog) {
                const wchar_t letter = MnemonicOf(LookUpText(language, id));
                EXPECT_NE(letter, 0) << id;
                // insert's second member is false when the letter is already taken in this dialog.
                EXPECT_TRUE(letters.insert(letter).second) << id << " repeats " << static_cast<char>(letter);
            }
        }
    }
    // Only the marker changes a text.
    EXPECT_STREQ(LookUpText(TextLanguage::German, kSettingsAutostart), L"Sonaro sta&rten, wenn ich mich anmelde");
}

} // namespace
