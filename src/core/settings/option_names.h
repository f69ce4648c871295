// Every option name of the store, in one place. Each reader passes its own
// default at its call site.
#pragma once

namespace opt {
inline constexpr wchar_t kTriggerMouseWheel[] = L"TriggerMouseWheel";
// The settings dialog reads the wheel switch under this spelling; the store
// compares names without regard to case, so it is the same option.
inline constexpr wchar_t kTriggerMousewheel[] = L"TriggerMousewheel";
inline constexpr wchar_t kTriggerArrowKeys[] = L"TriggerArrowKeys";
inline constexpr wchar_t kTriggerPageUpDownKeys[] = L"TriggerPageUpDownKeys";
inline constexpr wchar_t kHotkeyControl[] = L"HotkeyControl";
inline constexpr wchar_t kHotkeyAlt[] = L"HotkeyAlt";
inline constexpr wchar_t kHotkeyShift[] = L"HotkeyShift";
inline constexpr wchar_t kChangeStep[] = L"ChangeStep";
inline constexpr wchar_t kShowTrailerWnd[] = L"ShowTrailerWnd";
inline constexpr wchar_t kShowTrailerMS[] = L"ShowTrailerMS";
inline constexpr wchar_t kKeepTrailerWindow[] = L"KeepTrailerWindow";
inline constexpr wchar_t kWheelOverIcon[] = L"WheelOverIcon";
// The wheel with the combination plus Shift changes the application under the pointer.
inline constexpr wchar_t kAppWheel[] = L"AppWheel";
inline constexpr wchar_t kIsTrue[] = L"IsTrue";
} // namespace opt
