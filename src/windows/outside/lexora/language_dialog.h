// The language module's own dialog for choosing the user-interface language.
#pragma once

#include <windows.h>

namespace lexora {

struct LanguageChoice {
    WORD language;
    const wchar_t* name; // the language's own name
};

struct LanguageDialogData {
    const wchar_t* appName;       // shown in the prompt
    WORD current;                 // in: selected at start; out: the choice on OK
    LanguageChoice choices[2];
};

// Modal, owned by owner; IDOK (data.current holds the choice), IDCANCEL, or
// -1 when the dialog could not be created.
INT_PTR RunLanguageDialog(HWND owner, LanguageDialogData& data);

} // namespace lexora
