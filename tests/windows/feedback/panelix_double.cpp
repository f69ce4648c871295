// A Panelix.dll for the monitor's tests: it records the balloons it is asked
// for instead of showing them, so a test can read what the monitor handed over.
#include "pnx_systrayicon.h"

#include <string>

namespace {
int g_balloons = 0;
std::wstring g_lastText;
std::wstring g_lastTitle;
unsigned g_lastTimeout = 0;
unsigned long g_lastFlags = 0;
} // namespace

PNX_SYSTRAYICON::PNX_SYSTRAYICON() = default;
PNX_SYSTRAYICON::~PNX_SYSTRAYICON() = default;
int PNX_SYSTRAYICON::Init(HWND, HICON, const wchar_t*, unsigned, unsigned) { return 1; }
int PNX_SYSTRAYICON::Show() { return 1; }
int PNX_SYSTRAYICON::Delete() { return 1; }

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

PNX_API int PNX_ShowInfo(HWND, const wchar_t*, const wchar_t*, const wchar_t*) { return 1; }
PNX_API int PNX_ShowWarning(HWND, const wchar_t*, const wchar_t*, const wchar_t*) { return 1; }
PNX_API INT_PTR PNX_HandleStaticLink(HWND, int, UINT, WPARAM, LPARAM) { return 0; }

// Read by the tests through GetProcAddress.
extern "C" __declspec(dllexport) int PanelixDouble_Balloons() { return g_balloons; }
extern "C" __declspec(dllexport) const wchar_t* PanelixDouble_LastText() { return g_lastText.c_str(); }
extern "C" __declspec(dllexport) const wchar_t* PanelixDouble_LastTitle() { return g_lastTitle.c_str(); }
extern "C" __declspec(dllexport) unsigned PanelixDouble_LastTimeout() { return g_lastTimeout; }
extern "C" __declspec(dllexport) unsigned long PanelixDouble_LastFlags() { return g_lastFlags; }
