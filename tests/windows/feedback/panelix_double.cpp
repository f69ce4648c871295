// A Panelix.dll for the feedback tests that need to see what the program hands
// to the tray icon: it records the calls instead of showing anything.
#include "pnx_systrayicon.h"

#include <string>

namespace {
// Init's five arguments, overwritten by each later Init; the exports below hand them to the tests.
// Every instance records into these same namespace-scope values, so the record is per loaded
// library, not per icon object.
HWND g_initOwner = nullptr;
HICON g_initIcon = nullptr;
std::wstring g_initTip;
unsigned g_initId = 0;
unsigned g_initMessage = 0;
int g_shows = 0;
int g_deletes = 0;
// Set on each Delete by asking the system whether the icon handed to Init still exists at that
// moment.
bool g_iconValidAtDelete = false;
int g_balloons = 0;
std::wstring g_lastText;
std::wstring g_lastTitle;
unsigned g_lastTimeout = 0;
unsigned long g_lastFlags = 0;
} // namespace

PNX_SYSTRAYICON::PNX_SYSTRAYICON() = default;
PNX_SYSTRAYICON::~PNX_SYSTRAYICON() = default;

int PNX_SYSTRAYICON::Init(HWND owner, HICON icon, const wchar_t* tip, unsigned id, unsigned callbackMessage)
{
    g_initOwner = owner;
    g_initIcon = icon;
    // A null tip is recorded as the text "(null)", so a test reading it back never gets a null
    // pointer.
    g_initTip = tip ? tip : L"(null)";
    g_initId = id;
    g_initMessage = callbackMessage;
    return 1;
}

int PNX_SYSTRAYICON::Show()
{
    ++g_shows;
    return 1;
}

int PNX_SYSTRAYICON::Delete()
{
    ++g_deletes;
    ICONINFO info{};
    // GetIconInfo makes copies of the icon's color and mask bitmaps that belong to the caller; the
    // two DeleteObject calls free them, so each probe leaks nothing. When the icon is gone, no
    // bitmaps are made and nothing is freed.
    g_iconValidAtDelete = GetIconInfo(g_initIcon, &info) != FALSE;
    if (g_iconValidAtDelete) {
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    return 1;
}

// Only the last balloon's arguments are kept, while g_balloons counts every call; null text or
// title becomes "(null)" as in Init.
int PNX_SYSTRAYICON::ShowBallonTip(const wchar_t* text, const wchar_t* title, unsigned timeoutMs,
                                   unsigned long infoFlags)
{
    ++g_balloons;
    g_lastText = text ? text : L"(null)";
    g_lastTitle = title ? title : L"(null)";
    g_lastTimeout = timeoutMs;
    g_lastFlags = infoFlags;
    return 1;
}

// These exports report success and do nothing, so code calling them carries on unaffected.
PNX_API int PNX_ShowInfo(HWND, const wchar_t*, const wchar_t*, const wchar_t*) { return 1; }
PNX_API int PNX_ShowWarning(HWND, const wchar_t*, const wchar_t*, const wchar_t*) { return 1; }
PNX_API INT_PTR PNX_HandleStaticLink(HWND, int, UINT, WPARAM, LPARAM) { return 0; }

// Read by the tests through GetProcAddress.
extern "C" __declspec(dllexport) HWND PanelixDouble_InitOwner() { return g_initOwner; }
extern "C" __declspec(dllexport) HICON PanelixDouble_InitIcon() { return g_initIcon; }
// The pointer is valid only until the next Init replaces g_initTip; readers should copy it at
// once.
extern "C" __declspec(dllexport) const wchar_t* PanelixDouble_InitTip() { return g_initTip.c_str(); }
extern "C" __declspec(dllexport) unsigned PanelixDouble_InitId() { return g_initId; }
extern "C" __declspec(dllexport) unsigned PanelixDouble_InitMessage() { return g_initMessage; }
extern "C" __declspec(dllexport) int PanelixDouble_Shows() { return g_shows; }
extern "C" __declspec(dllexport) int PanelixDouble_Deletes() { return g_deletes; }
// Returns 0 or 1.
extern "C" __declspec(dllexport) int PanelixDouble_IconValidAtDelete() { return g_iconValidAtDelete; }
extern "C" __declspec(dllexport) int PanelixDouble_Balloons() { return g_balloons; }
extern "C" __declspec(dllexport) const wchar_t* PanelixDouble_LastText() { return g_lastText.c_str(); }
extern "C" __declspec(dllexport) const wchar_t* PanelixDouble_LastTitle() { return g_lastTitle.c_str(); }
extern "C" __declspec(dllexport) unsigned PanelixDouble_LastTimeout() { return g_lastTimeout; }
extern "C" __declspec(dllexport) unsigned long PanelixDouble_LastFlags() { return g_lastFlags; }
