// The exact Ctrl/Alt/Shift combination rule, the one both triggers apply:
// each of the three keys is down exactly when its option is set.
#pragma once

enum class ComboKey { Control, Alt, Shift };

// The rule over two questions asked lazily, in its one order: first every
// wanted key must be down, then every other key up; the first failure ends
// it. `wanted(key)` and `held(key)` answer bool.
template <typename Wanted, typename Held>
bool ComboHolds(Wanted wanted, Held held)
{
    constexpr ComboKey kKeys[] = {ComboKey::Control, ComboKey::Alt, ComboKey::Shift};
    for (ComboKey key : kKeys) {
        if (wanted(key) && !held(key))
            return false;
    }
    for (ComboKey key : kKeys) {
        if (!wanted(key) && held(key))
            return false;
    }
    return true;
}

// Which of Ctrl, Alt and Shift: wanted by the options, or held.
struct ComboKeys {
    bool control = false;
    bool alt = false;
    bool shift = false;
    bool Has(ComboKey key) const
    {
        return key == ComboKey::Control ? control : key == ComboKey::Alt ? alt : shift;
    }
};

// The rule over keys already read.
inline bool ComboMatches(const ComboKeys& wanted, const ComboKeys& held)
{
    return ComboHolds([&](ComboKey key) { return wanted.Has(key); }, [&](ComboKey key) { return held.Has(key); });
}

// The combination the options ask for, each read now with the caller's default.
ComboKeys ReadHotkeyCombo(int defaultControl, int defaultAlt, int defaultShift);

// The virtual key behind each ComboKey.
int ComboVirtualKey(ComboKey key);

// The rule against the options (each read afresh, with the caller's
// default) and the keys physically down, a key queried only where its
// option makes it matter.
bool IsHotkeyComboDown(int defaultControl, int defaultAlt, int defaultShift);
