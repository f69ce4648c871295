// PNX_SYSTRAYICON: the notification-area icon, its balloons, and bringing it
// back when the taskbar is re-created.
#include "pnx_systrayicon.h"

#include <shellapi.h>

#include "module_instance.h"

namespace {

const wchar_t kListenerClass[] = L"Panelix.TrayListener";

// Explorer broadcasts this to every top-level window once a new taskbar is up;
// every icon shown before then is gone.
UINT TaskbarCreatedMessage()
{
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

void CopyText(wchar_t* target, size_t capacity, const wchar_t* text)
{
    size_t i = 0;
    for (; text && text[i] && i + 1 < capacity; ++i) {
        target[i] = text[i];
    }
    target[i] = L'\0';
}

template <size_t N>
void CopyText(wchar_t (&target)[N], const wchar_t* text)
{
    CopyText(target, N, text);
}

NOTIFYICONDATAW IconData(HWND owner, unsigned id)
{
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof data; // the full structure: NIF_REALTIME and the balloon fields need it
    data.hWnd = owner;
    data.uID = id;
    return data;
}

} // namespace

PNX_SYSTRAYICON::PNX_SYSTRAYICON()
    : m_owner(nullptr), m_icon(nullptr), m_id(0), m_callbackMessage(0), m_shown(0),
      m_listener(nullptr), m_tip{}
{
}

PNX_SYSTRAYICON::~PNX_SYSTRAYICON()
{
    Delete();
}

int PNX_SYSTRAYICON::Init(HWND owner, HICON icon, const wchar_t* tip, unsigned id,
                          unsigned callbackMessage)
{
    // An icon shown under the old owner and id could not be reached any more.
    Delete();
    m_owner = owner;
    m_icon = icon;
    m_id = id;
    m_callbackMessage = callbackMessage;
    CopyText(m_tip, tip);
    return IsWindow(owner) ? 1 : 0;
}

int PNX_SYSTRAYICON::Show()
{
    if (!m_owner) {
        return 0;
    }
    if (!m_listener) {
        // The owner's procedure is the program's and knows nothing of
        // "TaskbarCreated", so the icon keeps a window of its own. It must be
        // top-level and unowned: the broadcast reaches no other kind.
        HINSTANCE instance = panelix::ModuleInstance();
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = ListenerProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kListenerClass;
        RegisterClassExW(&windowClass); // fails harmlessly when another icon registered it
        m_listener = CreateWindowExW(WS_EX_TOOLWINDOW, kListenerClass, L"", WS_POPUP, 0, 0, 0, 0,
                                     nullptr, nullptr, instance, nullptr);
        if (m_listener) {
            SetWindowLongPtrW(m_listener, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            // An elevated program would otherwise never hear the unelevated shell.
            ChangeWindowMessageFilterEx(m_listener, TaskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
        }
    }
    // Wanted even when the shell is not up yet: "TaskbarCreated" adds it then.
    m_shown = 1;
    return AddIcon();
}

int PNX_SYSTRAYICON::AddIcon()
{
    // No NIM_SETVERSION: the program expects the classic callback, whose
    // LPARAM is the mouse message itself.
    NOTIFYICONDATAW data = IconData(m_owner, m_id);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = m_callbackMessage;
    data.hIcon = m_icon;
    CopyText(data.szTip, m_tip);
    if (Shell_NotifyIconW(NIM_ADD, &data)) {
        return 1;
    }
    return Shell_NotifyIconW(NIM_MODIFY, &data) ? 1 : 0;
}

int PNX_SYSTRAYICON::ShowBallonTip(const wchar_t* text, const wchar_t* title, unsigned timeoutMs,
                                   unsigned long infoFlags)
{
    if (!m_shown) {
        return 0;
    }
    NOTIFYICONDATAW data = IconData(m_owner, m_id);
    // Realtime: a balloon that cannot be shown now is dropped instead of
    // waiting in the notification centre. An empty text first takes down the
    // balloon on screen, so that the new one replaces it rather than being
    // dropped behind it.
    data.uFlags = NIF_INFO | NIF_REALTIME;
    Shell_NotifyIconW(NIM_MODIFY, &data);

    CopyText(data.szInfo, text);
    CopyText(data.szInfoTitle, title);
    data.uTimeout = timeoutMs;
    // One balloon per volume change: never a sound with it.
    data.dwInfoFlags = infoFlags | NIIF_NOSOUND;
    return Shell_NotifyIconW(NIM_MODIFY, &data) ? 1 : 0;
}

int PNX_SYSTRAYICON::Delete()
{
    int removed = 0;
    if (m_shown) {
        NOTIFYICONDATAW data = IconData(m_owner, m_id);
        removed = Shell_NotifyIconW(NIM_DELETE, &data) ? 1 : 0;
        m_shown = 0;
    }
    if (m_listener) {
        DestroyWindow(m_listener);
        m_listener = nullptr;
        // Fails harmlessly while another icon's listener still uses the class.
        UnregisterClassW(kListenerClass, panelix::ModuleInstance());
    }
    return removed;
}

LRESULT CALLBACK PNX_SYSTRAYICON::ListenerProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam)
{
    if (message == TaskbarCreatedMessage()) {
        auto* icon = reinterpret_cast<PNX_SYSTRAYICON*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (icon && icon->m_shown) {
            icon->AddIcon();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
