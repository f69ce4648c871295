// The language dialog: one list of the languages by their own names, OK and
// Cancel. Its own texts follow the language current when it opens.
#include "language_dialog.h"

#include <cwchar>

#include "language_choice.h"
#include "language_dialog_ids.h"

// This module's own base: the dialog template lives in Lexora.dll, not in
// the program.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace lexora {
namespace {

// The dialog's own texts in one language, picked by data.current when the dialog opens.
struct DialogTexts {
    const wchar_t* title;
    const wchar_t* prompt; // %ls: the application's name
    const wchar_t* note;
    const wchar_t* cancel; // "&" before its Alt+letter
};

constexpr DialogTexts kEnglishTexts{
    L"Language Settings",
    L"Choose the language of %ls:",
    L"The new language applies to every window opened from now on.",
    L"&Cancel",
};

constexpr DialogTexts kGermanTexts{
    L"Spracheinstellungen",
    L"W\u00e4hlen Sie die Sprache f\u00fcr %ls:",
    L"Die neue Sprache gilt f\u00fcr alle Fenster, die danach ge\u00f6ffnet werden.",
    L"&Abbrechen",
};

// Keeps &data in DWLP_USER for OnOk; the dialog is modal, so the caller's data outlives it.
void OnInitDialog(HWND hDlg, LanguageDialogData& data)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(&data));
    const DialogTexts& texts = data.current == kGerman ? kGermanTexts : kEnglishTexts;
    SetWindowTextW(hDlg, texts.title);
    wchar_t wcPrompt[256];
    std::swprintf(wcPrompt, 256, texts.prompt, data.appName);
    SetDlgItemTextW(hDlg, IDC_LXR_PROMPT, wcPrompt);
    SetDlgItemTextW(hDlg, IDC_LXR_NOTE, texts.note);
    SetDlgItemTextW(hDlg, IDCANCEL, texts.cancel);

    HWND hList = GetDlgItem(hDlg, IDC_LXR_LIST);
    for (const LanguageChoice& choice : data.choices) {
        // The index LB_ADDSTRING returns is used instead of the loop position, so this stays right
        // even if the list sorts its items.
        LRESULT index = SendMessageW(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.name));
        // The language id rides in the item data, so OnOk reads the choice from the selected item,
        // not from its name.
        SendMessageW(hList, LB_SETITEMDATA, index, choice.language);
        // When current matches neither choice, no item is selected.
        if (choice.language == data.current)
            SendMessageW(hList, LB_SETCURSEL, index, 0);
    }
    SetFocus(hList);
}

void OnOk(HWND hDlg)
{
    auto* data = reinterpret_cast<LanguageDialogData*>(GetWindowLongPtrW(hDlg, DWLP_USER));
    LRESULT index = SendDlgItemMessageW(hDlg, IDC_LXR_LIST, LB_GETCURSEL, 0, 0);
    // With nothing selected, data->current keeps its starting value, yet the dialog still ends
    // with IDOK.
    if (index != LB_ERR)
        data->current = static_cast<WORD>(SendDlgItemMessageW(hDlg, IDC_LXR_LIST, LB_GETITEMDATA, index, 0));
    EndDialog(hDlg, IDOK);
}

INT_PTR CALLBACK LanguageDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // lParam is the LanguageDialogData that RunLanguageDialog passed to DialogBoxParamW.
        OnInitDialog(hDlg, *reinterpret_cast<LanguageDialogData*>(lParam));
        return FALSE; // the focus is set: on the list
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            OnOk(hDlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        // A double-click on an entry acts as OK; other list notifications count as handled.
        case IDC_LXR_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK)
                OnOk(hDlg);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

} // namespace

INT_PTR RunLanguageDialog(HWND owner, LanguageDialogData& data)
{
    // &data arrives as WM_INITDIALOG's lParam, so the caller's structure is read and written in
    // place.
    return DialogBoxParamW(reinterpret_cast<HINSTANCE>(&__ImageBase), MAKEINTRESOURCEW(IDD_LXR_LANGUAGE), owner,
                           LanguageDlgProc, reinterpret_cast<LPARAM>(&data));
}

} // namespace lexora
