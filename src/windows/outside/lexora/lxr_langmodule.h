// Lexora.dll: the program's texts and dialogs in the user's language.
#pragma once

#include <windows.h>

#ifdef LEXORA_BUILD
#define LXR_API __declspec(dllexport)
#else
#define LXR_API __declspec(dllimport)
#endif

class LXR_API LXR_LANGMODULE {
public:
    LXR_LANGMODULE();
    ~LXR_LANGMODULE();
    LXR_LANGMODULE(const LXR_LANGMODULE&) = delete;
    LXR_LANGMODULE& operator=(const LXR_LANGMODULE&) = delete;

    // resources: the module whose string table and dialog templates are used.
    int Init(HINSTANCE resources, const wchar_t* fullName, const wchar_t* internalName,
             unsigned short flags);

    // Text of a string id in the current language; the pointer stays valid
    // for the life of the module.
    const wchar_t* GetLangString(unsigned id);

    INT_PTR ShowDialog(int id, HWND owner, DLGPROC proc);
    HWND LoadDialog(int id, HWND owner, DLGPROC proc);
    int LanguageSettingsDialog(HWND owner);

private:
    // Texts of one language, copied once from the string table so that the
    // pointers handed out stay valid across calls and language changes.
    struct TextTable {
        static constexpr unsigned kIds = 256;       // string ids 0..255
        static constexpr unsigned kPoolChars = 8192;
        const wchar_t* text[kIds];                  // into pool; null where absent
        wchar_t pool[kPoolChars];
    };

    void LoadTextTable(TextTable& table, WORD language);
    const BYTE* FindTemplate(int id) const;

    HINSTANCE m_resources;
    WORD m_language; // 1033 or 1031
    wchar_t m_fullName[128];
    wchar_t m_storeKey[160]; // under HKEY_CURRENT_USER
    TextTable m_english;
    TextTable m_german;
};
