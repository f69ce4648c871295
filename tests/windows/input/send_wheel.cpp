// Test helper: from a process of its own, holds the given modifiers, turns the
// wheel with the given delta (or tilts it with "h"), and lets go again, all
// through SendInput as a real device would; with "m" it clicks the middle
// button instead (DELTA unused).
//   send_wheel.exe DELTA MODIFIERS [h|v|m] [COUNT [alternate]]
//   MODIFIERS: any of c a s, or -; COUNT notches in one go (default 1), with
//   "alternate" every second one turned the other way.
#include <windows.h>

#include <cwchar>
#include <vector>

namespace {

INPUT Key(WORD virtualKey, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

INPUT Wheel(int delta, bool horizontal)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.mouseData = static_cast<DWORD>(delta);
    input.mi.dwFlags = horizontal ? MOUSEEVENTF_HWHEEL : MOUSEEVENTF_WHEEL;
    return input;
}

INPUT MiddleButton(bool up)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = up ? MOUSEEVENTF_MIDDLEUP : MOUSEEVENTF_MIDDLEDOWN;
    return input;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 2;
    const int delta = static_cast<int>(std::wcstol(argv[1], nullptr, 10));
    const bool horizontal = argc > 3 && argv[3][0] == L'h';
    const bool middle = argc > 3 && argv[3][0] == L'm';
    const long count = argc > 4 ? std::wcstol(argv[4], nullptr, 10) : 1;
    const bool alternate = argc > 5 && std::wcscmp(argv[5], L"alternate") == 0;
    std::vector<WORD> modifiers;
    for (const wchar_t* m = argv[2]; *m; ++m) {
        if (*m == L'c')
            modifiers.push_back(VK_CONTROL);
        else if (*m == L'a')
            modifiers.push_back(VK_MENU);
        else if (*m == L's')
            modifiers.push_back(VK_SHIFT);
    }
    std::vector<INPUT> inputs;
    for (WORD key : modifiers)
        inputs.push_back(Key(key, false));
    for (long i = 0; i < count; ++i) {
        if (middle) {
            inputs.push_back(MiddleButton(false));
            inputs.push_back(MiddleButton(true));
        } else {
            inputs.push_back(Wheel(alternate && (i & 1) ? -delta : delta, horizontal));
        }
    }
    for (auto key = modifiers.rbegin(); key != modifiers.rend(); ++key)
        inputs.push_back(Key(*key, true));
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    return sent == inputs.size() ? 0 : 1;
}
