// LXR_LANGMODULE: texts from the program's string table and dialogs from its
// templates, in the language the user chose.
#include "lxr_langmodule.h"

#include <cwchar>

#include "language_choice.h"
#include "language_dialog.h"
#include "resource_lookup.h"
#include "store_key.h"

using namespace lexora;

// The two text tables are value-initialised, so before Init every slot is null and GetLangString
// answers with an empty string.
LXR_LANGMODULE::LXR_LANGMODULE()
    : m_resources(nullptr), m_language(kEnglish), m_fullName(), m_storeKey(), m_english(), m_german()
{
}

LXR_LANGMODULE::~LXR_LANGMODULE() = default;

// Init succeeds only when the English table has a text for id 1, the id LanguageSettingsDialog
// uses as a language's own name; the German table, the flags and the stored choice do not change
// the result.
int LXR_LANGMODULE::Init(HINSTANCE resources, const wchar_t* fullName, const wchar_t* internalName,
                         unsigned short /*flags*/)
{
    m_resources = resources;
    lstrcpynW(m_fullName, fullName ? fullName : L"", 128);
    // When the key path ends up empty, ReadLanguageChoice falls back to the user-interface
    // language and StoreLanguageChoice writes nothing.
    BuildStoreKeyPath(m_storeKey, 160, internalName);
    // Both languages are copied once, so a language change never moves a text.
    LoadTextTable(m_english, kEnglish);
    LoadTextTable(m_german, kGermanTexts);
    // Read after both tables exist: the stored value, else the user-interface language, chosen by
    // ResolveLanguage.
    m_language = ReadLanguageChoice(m_storeKey);
    return m_english.text[1] != nullptr;
}

// Fills the text pointers of one table from its own pool, front to back; once the 8192 pool
// characters are used up, later texts are dropped while earlier ones stay.
void LXR_LANGMODULE::LoadTextTable(TextTable& table, WORD language)
{
    unsigned used = 0;
    // Each block's 16 slots are cleared before the lookup, so a block missing in this language
    // leaves its ids null, not stale.
    for (unsigned block = 0; block < TextTable::kIds / 16; ++block) {
        for (unsigned index = 0; index < 16; ++index)
            table.text[block * 16 + index] = nullptr;
        // Block n + 1 holds the ids 16n .. 16n + 15.
        HRSRC hResource = FindResourceExact(m_resources, RT_STRING, MAKEINTRESOURCEW(block + 1), language);
        if (!hResource)
            continue;
        const auto* data = static_cast<const WCHAR*>(LockResource(LoadResource(m_resources, hResource)));
        if (!data)
            continue;
        // SizeofResource counts bytes; the WCHAR count bounds ForEachBlockText, so a damaged
        // length cannot read past the block.
        DWORD chars = SizeofResource(m_resources, hResource) / sizeof(WCHAR);
        ForEachBlockText(data, chars, [&](unsigned index, const WCHAR* text, unsigned length) {
            // Written as a subtraction because used never exceeds kPoolChars. With used at 8190, a
            // 1-character text needs 2 and fits exactly, while a 2-character text needs 3 and is
            // dropped.
            if (length + 1 > TextTable::kPoolChars - used)
                return; // no room: the text counts as missing
            wchar_t* copy = table.pool + used;
            std::wmemcpy(copy, text, length);
            // String-table texts are not terminated in the resource, so the terminator is added
            // here.
            copy[length] = L'\0';
            used += length + 1;
            table.text[block * 16 + index] = copy;
        });
    }
}

// German falls back to English id by id; an id of 256 or more, or one missing in both tables,
// gives a static empty string, never null.
const wchar_t* LXR_LANGMODULE::GetLangString(unsigned id)
{
    const wchar_t* text = nullptr;
    if (id < TextTable::kIds) {
        if (m_language == kGerman)
            text = m_german.text[id];
        if (!text)
            text = m_english.text[id];
    }
    return text ? text : L"";
}

// Three tries in turn: the current language exactly, German exactly, then whatever language
// FindResourceW itself picks.
const BYTE* LXR_LANGMODULE::FindTemplate(int id) const
{
    LPCWSTR name = MAKEINTRESOURCEW(id);
    // The current language's variant; templates that exist once are German.
    HRSRC hResource = FindResourceExact(m_resources, RT_DIALOG, name, m_language);
    if (!hResource)
        hResource = FindResourceExact(m_resources, RT_DIALOG, name, kGerman);
    if (!hResource)
        hResource = FindResourceW(m_resources, name, RT_DIALOG);
    if (!hResource)
        return nullptr;
    // The pointer lies in the image of m_resources and stays usable while that module is loaded;
    // nothing is freed.
    return static_cast<const BYTE*>(LockResource(LoadResource(m_resources, hResource)));
}

INT_PTR LXR_LANGMODULE::ShowDialog(int id, HWND owner, DLGPROC proc)
{
    const BYTE* dialogTemplate = FindTemplate(id);
    // -1 is also what DialogBoxIndirectParamW returns on failure, so callers test one value.
    if (!dialogTemplate)
        return -1;
    return DialogBoxIndirectParamW(m_resources, reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate), owner,
                                   proc, 0);
}

// Modeless: returns the window at once, or null when no template is found; the caller's message
// loop drives it.
HWND LXR_LANGMODULE::LoadDialog(int id, HWND owner, DLGPROC proc)
{
    const BYTE* dialogTemplate = FindTemplate(id);
    if (!dialogTemplate)
        return nullptr;
    return CreateDialogIndirectParamW(m_resources, reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate), owner,
                                      proc, 0);
}

// Id 1 of each table is that language's own name; fixed names stand in when a table lacks it.
int LXR_LANGMODULE::LanguageSettingsDialog(HWND owner)
{
    const wchar_t* englishName = m_english.text[1];
    const wchar_t* germanName = m_german.text[1];
    LanguageDialogData data{};
    data.appName = m_fullName;
    data.current = m_language;
    data.choices[0] = {kEnglish, englishName ? englishName : L"English"};
    data.choices[1] = {kGerman, germanName ? germanName : L"Deutsch"};
    INT_PTR result = RunLanguageDialog(owner, data);
    // On Cancel or -1, neither m_language nor the store changes.
    if (result == IDOK) {
        // The choice holds for this session even when the store refuses it.
        StoreLanguageChoice(m_storeKey, data.current);
        // Later GetLangString, ShowDialog and LoadDialog calls use the new language; texts already
        // handed out stay valid because both tables are kept.
        m_language = data.current;
    }
    return static_cast<int>(result);
}
