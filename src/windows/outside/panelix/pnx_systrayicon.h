// Panelix.dll: the notification-area icon, message boxes and link-like statics.
#pragma once

#include <windows.h>

#ifdef PANELIX_BUILD
#define PNX_API __declspec(dllexport)
#else
#define PNX_API __declspec(dllimport)
#endif

class PNX_API PNX_SYSTRAYICON {
public:
    PNX_SYSTRAYICON();
    ~PNX_SYSTRAYICON();
    PNX_SYSTRAYICON(const PNX_SYSTRAYICON&) = delete;
    PNX_SYSTRAYICON& operator=(const PNX_SYSTRAYICON&) = delete;

    int Init(HWND owner, HICON icon, const wchar_t* tip, unsigned id, unsigned callbackMessage);
    int Show();
    // A later balloon replaces the earlier one. timeoutMs 0 means the
    // system's default; infoFlags takes the NIIF_ icon values.
    int ShowBallonTip(const wchar_t* text, const wchar_t* title, unsigned timeoutMs,
                      unsigned long infoFlags);
    int Delete();

private:
    // Adds the icon to the notification area, or refreshes it when the shell still has it.
    int AddIcon();
    static LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_owner;
    HICON m_icon;
    unsigned m_id;
    unsigned m_callbackMessage;
    int m_shown;     // Show was called and Delete not since: the icon belongs on the taskbar
    HWND m_listener; // hidden top-level window that hears "TaskbarCreated"
    wchar_t m_tip[128];
};

PNX_API int PNX_ShowInfo(HWND owner, const wchar_t* headline, const wchar_t* text, const wchar_t* title);
PNX_API int PNX_ShowWarning(HWND owner, const wchar_t* headline, const wchar_t* text, const wchar_t* title);

// Offer every message of a dialog to this first; return its result at once
// when it is nonzero. A click on the static reaches the dialog as WM_COMMAND.
PNX_API INT_PTR PNX_HandleStaticLink(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
