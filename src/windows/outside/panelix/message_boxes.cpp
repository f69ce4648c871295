// PNX_ShowInfo and PNX_ShowWarning: a modal task dialog with a headline, or a
// plain message box where the system has no task dialog.
#include "pnx_systrayicon.h"

#include <commctrl.h>
#include <strsafe.h>

#include "windows/handles/handle_owners.h"

namespace {

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// The common controls the process already uses (version 6 under the
// program's manifest), else the system folder's copy: never a comctl32.dll
// planted in the current folder.
HMODULE ReferenceCommonControls()
{
    HMODULE module = nullptr;
    if (GetModuleHandleExW(0, L"comctl32.dll", &module)) {
        return module;
    }
    module = LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module) {
        return module;
    }
    // Windows 7 without the update that brought LOAD_LIBRARY_SEARCH_SYSTEM32.
    wchar_t wcPath[MAX_PATH];
    UINT length = GetSystemDirectoryW(wcPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH ||
        FAILED(StringCchCatW(wcPath, MAX_PATH, L"\\comctl32.dll"))) {
        return nullptr;
    }
    return LoadLibraryExW(wcPath, nullptr, 0);
}

const wchar_t* OrEmpty(const wchar_t* text)
{
    return text ? text : L"";
}

int ShowMessage(HWND owner, const wchar_t* headline, const wchar_t* text, const wchar_t* title,
                PCWSTR taskDialogIcon, UINT messageBoxIcon)
{
    UniqueModule commonControls(ReferenceCommonControls());
    auto taskDialogIndirect = commonControls.get()
        ? reinterpret_cast<TaskDialogIndirectFunction>(
              reinterpret_cast<void*>(GetProcAddress(commonControls.get(), "TaskDialogIndirect")))
        : nullptr;
    if (taskDialogIndirect) {
        TASKDIALOGCONFIG config = {};
        config.cbSize = sizeof config;
        config.hwndParent = owner;
        config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
        config.dwCommonButtons = TDCBF_OK_BUTTON;
        config.pszWindowTitle = title;
        config.pszMainIcon = taskDialogIcon;
        config.pszMainInstruction = OrEmpty(headline);
        config.pszContent = OrEmpty(text);
        int button = 0;
        if (SUCCEEDED(taskDialogIndirect(&config, &button, nullptr, nullptr))) {
            return button;
        }
    }
    // Headline, a blank line, the explanation; a longer text is cut.
    wchar_t wcMessage[2048];
    StringCchPrintfW(wcMessage, ARRAYSIZE(wcMessage), L"%ls\n\n%ls", OrEmpty(headline),
                     OrEmpty(text));
    return MessageBoxW(owner, wcMessage, title, MB_OK | messageBoxIcon);
}

} // namespace

int PNX_ShowInfo(HWND owner, const wchar_t* headline, const wchar_t* text, const wchar_t* title)
{
    return ShowMessage(owner, headline, text, title, TD_INFORMATION_ICON, MB_ICONINFORMATION);
}

int PNX_ShowWarning(HWND owner, const wchar_t* headline, const wchar_t* text, const wchar_t* title)
{
    return ShowMessage(owner, headline, text, title, TD_WARNING_ICON, MB_ICONWARNING);
}
