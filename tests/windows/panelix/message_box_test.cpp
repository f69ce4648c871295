// PNX_ShowInfo and PNX_ShowWarning: shown modally, with the headline apart
// from the explanation, and closed from a watcher thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "pnx_systrayicon.h"

namespace {

using ShowFunction = int (*)(HWND, const wchar_t*, const wchar_t*, const wchar_t*);

// Reads at most 511 characters plus the terminator; a longer text comes back cut, and an
// unreadable one comes back empty, since the buffer starts zeroed.
std::wstring TextOf(HWND window)
{
    wchar_t wcText[512] = {};
    GetWindowTextW(window, wcText, 512);
    return wcText;
}

// A window counts only when it is visible, of the standard dialog class "#32770" and owned by
// owner; with a null owner, only dialogs without an owner match.
bool IsDialogOf(HWND window, HWND owner)
{
    wchar_t wcClass[32] = {};
    GetClassNameW(window, wcClass, 32);
    return IsWindowVisible(window) && wcscmp(wcClass, L"#32770") == 0 &&
           GetWindow(window, GW_OWNER) == owner;
}

HWND FindDialog(DWORD thread, HWND owner)
{
    struct Search {
        HWND owner;
        HWND found;
    } search = {owner, nullptr};
    // Walks the top-level windows of the given thread; the callback returns FALSE at the first
    // match to stop the walk, so nullptr comes back when nothing matches.
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM data) {
            auto* s = reinterpret_cast<Search*>(data);
            if (IsDialogOf(window, s->owner)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<std::wstring> ChildTexts(HWND dialog)
{
    std::vector<std::wstring> texts;
    // EnumChildWindows visits descendants too, so every control's text lands in the list, and the
    // headline and the explanation can be checked as separate controls.
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM data) {
            reinterpret_cast<std::vector<std::wstring>*>(data)->push_back(TextOf(child));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

bool Contains(const std::vector<std::wstring>& texts, const std::wstring& text)
{
    for (const std::wstring& t : texts) {
        // Whole-string equality: a control holding the headline and the explanation together would
        // match neither.
        if (t == text) {
            return true;
        }
    }
    return false;
}

// What the watcher saw of the message while it was open.
struct Sighting {
    bool found = false;
    bool ownerEnabled = true;
    std::wstring title;
    std::vector<std::wstring> childTexts;
};

// Waits (with a deadline) for the message on the given thread, looks at it
// and presses OK.
Sighting WatchAndClose(DWORD thread, HWND owner)
{
    Sighting sighting;
    // A 20 second deadline, polled every 20 ms; when it passes, the Sighting returns with found
    // still false.
    const ULONGLONG end = GetTickCount64() + 20000;
    HWND dialog = nullptr;
    while (!(dialog = FindDialog(thread, owner)) && GetTickCount64() < end) {
        Sleep(20);
    }
    if (!dialog) {
        return sighting;
    }
    sighting.found = true;
    // With no owner there is nothing to disable, so false is recorded and the ownerless case
    // passes that check by construction.
    sighting.ownerEnabled = owner ? IsWindowEnabled(owner) != FALSE : false;
    sighting.title = TextOf(dialog);
    sighting.childTexts = ChildTexts(dialog);
    // Queues a click on OK for the modal loop running on the test thread and returns at once; the
    // show call then comes back with IDOK.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return sighting;
}

} // namespace

TEST(MessageBoxes, ModalWithHeadlineAndExplanation)
{
    HWND mainWindow = CreateWindowExW(0, L"STATIC", L"main", WS_POPUP, 0, 0, 50, 50,
                                      nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(mainWindow, nullptr);
    struct Case {
        const char* name;
        ShowFunction show;
        HWND owner;
    } cases[] = {
        {"info with owner", PNX_ShowInfo, mainWindow},
        {"warning without owner", PNX_ShowWarning, nullptr},
    };
    const DWORD self = GetCurrentThreadId();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sighting sighting;
        // The watcher must start before show, which blocks until the box closes; sighting is
        // written on the watcher thread and read only after join.
        std::thread watcher([&] { sighting = WatchAndClose(self, c.owner); });
        const int button = c.show(c.owner, L"Sonaro is already running.",
                                  L"Only one copy runs at a time.", L"Sonaro");
        watcher.join();
        ASSERT_TRUE(sighting.found);
        EXPECT_EQ(button, IDOK);
        EXPECT_FALSE(sighting.ownerEnabled) << "the owner is disabled while it is open";
        EXPECT_EQ(sighting.title, L"Sonaro");
        EXPECT_TRUE(Contains(sighting.childTexts, L"Sonaro is already running."));
        EXPECT_TRUE(Contains(sighting.childTexts, L"Only one copy runs at a time."));
        EXPECT_TRUE(IsWindowEnabled(mainWindow)) << "and enabled again afterwards";
    }
    DestroyWindow(mainWindow);
}
