// What the Panelix.dll double recorded, read from the loaded double by name.
#pragma once

#include <windows.h>

#include <string>

namespace panelix_double {

// Looks the export up by name in the module loaded as Panelix.dll and casts it to the given
// function type, which must match the export's real signature.
template <typename Function>
Function Export(const char* name)
{
    // Through void*: the exports have other types than FARPROC says.
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"Panelix.dll"), name)));
}

// Tells the double from the real library by one export alone; the readers below call their pointer
// unchecked, so a test should check IsLoaded first.
inline bool IsLoaded() { return Export<int (*)()>("PanelixDouble_Balloons") != nullptr; }

inline HWND InitOwner() { return Export<HWND (*)()>("PanelixDouble_InitOwner")(); }
inline HICON InitIcon() { return Export<HICON (*)()>("PanelixDouble_InitIcon")(); }
// Copied into a std::wstring at once, because the double's buffer changes on the next Init.
inline std::wstring InitTip() { return Export<const wchar_t* (*)()>("PanelixDouble_InitTip")(); }
inline unsigned InitId() { return Export<unsigned (*)()>("PanelixDouble_InitId")(); }
inline unsigned InitMessage() { return Export<unsigned (*)()>("PanelixDouble_InitMessage")(); }
inline int Shows() { return Export<int (*)()>("PanelixDouble_Shows")(); }
inline int Deletes() { return Export<int (*)()>("PanelixDouble_Deletes")(); }
inline bool IconValidAtDelete() { return Export<int (*)()>("PanelixDouble_IconValidAtDelete")() != 0; }

// These four report only the last balloon shown.
inline int Balloons() { return Export<int (*)()>("PanelixDouble_Balloons")(); }
inline std::wstring LastBalloonText() { return Export<const wchar_t* (*)()>("PanelixDouble_LastText")(); }
inline std::wstring LastBalloonTitle() { return Export<const wchar_t* (*)()>("PanelixDouble_LastTitle")(); }
inline unsigned LastBalloonTimeout() { return Export<unsigned (*)()>("PanelixDouble_LastTimeout")(); }
inline unsigned long LastBalloonFlags() { return Export<unsigned long (*)()>("PanelixDouble_LastFlags")(); }

} // namespace panelix_double
