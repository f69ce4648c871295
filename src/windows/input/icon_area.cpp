#include "windows/input/icon_area.h"

#include <shellapi.h>

#include <atomic>
#include <cstdint>

namespace {

// Screen coordinates fit 16 bits each (the virtual screen stays within
// -32768..32767), so the four edges pack into one word the hook reads in one
// load. An empty rectangle (left == right) contains no point.
std::atomic<uint64_t> s_area{0};

uint64_t Pack(const RECT& rect)
{
    auto edge = [](LONG value, int shift) {
        return static_cast<uint64_t>(static_cast<uint16_t>(static_cast<int16_t>(value))) << shift;
    };
    return edge(rect.left, 0) | edge(rect.top, 16) | edge(rect.right, 32) | edge(rect.bottom, 48);
}

LONG Edge(uint64_t packed, int shift)
{
    return static_cast<int16_t>(static_cast<uint16_t>(packed >> shift));
}

bool FitsSixteenBits(LONG value)
{
    return value >= INT16_MIN && value <= INT16_MAX;
}

// Looked up at run time: older systems and Wine may not have it.
bool SystemIconRect(HWND owner, UINT id, RECT* rect)
{
    using GetRect = HRESULT(WINAPI*)(const NOTIFYICONIDENTIFIER*, RECT*);
    static const auto getRect = reinterpret_cast<GetRect>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"shell32.dll"), "Shell_NotifyIconGetRect")));
    if (!getRect)
        return false;
    NOTIFYICONIDENTIFIER icon = {};
    icon.cbSize = sizeof(icon);
    icon.hWnd = owner;
    icon.uID = id;
    return SUCCEEDED(getRect(&icon, rect));
}

std::atomic<IconRectProvider> s_provider{&SystemIconRect};

} // namespace

void SetIconRectProvider(IconRectProvider provider)
{
    s_provider = provider ? provider : &SystemIconRect;
}

void RefreshIconArea(HWND owner, UINT id)
{
    RECT rect = {};
    const bool found = s_provider.load()(owner, id, &rect) && rect.right > rect.left && rect.bottom > rect.top &&
                       FitsSixteenBits(rect.left) && FitsSixteenBits(rect.top) && FitsSixteenBits(rect.right) &&
                       FitsSixteenBits(rect.bottom);
    s_area.store(found ? Pack(rect) : 0, std::memory_order_relaxed);
}

bool IsOverIconArea(POINT point)
{
    const uint64_t area = s_area.load(std::memory_order_relaxed);
    return point.x >= Edge(area, 0) && point.y >= Edge(area, 16) && point.x < Edge(area, 32) &&
           point.y < Edge(area, 48);
}
