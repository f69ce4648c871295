/*
 * Answers the arrow keys' two questions from the key events when the key source is Events and the
 * key is tracked, and otherwise from the keymap. The first question takes the arrow's press states
 * and keeps them, and the second tests them against the wanted modifiers, so the second must
 * follow the first within the same tick.
 */
#include "linux/input/arrow_key_questions.h"

#include "core/input/hotkey_combo.h"
#include "core/input/key_state.h"
#include "core/input/virtual_keys.h"
#include "linux/input/key_events.h"
#include "linux/input/key_source.h"
#include "linux/input/tracked_keys.h"

namespace {

// What the tick's first question took for each arrow key, for its second:
// the modifier states its presses came with. Only the tick's thread asks.
uint32_t g_takenStates[2] = {0, 0};

uint32_t& TakenStates(int virtualKey)
{
    // Index 0 is Up, and every other key shares index 1.
    return g_takenStates[virtualKey == vk::kUp ? 0 : 1];
}

bool ArrowDownOrPressed(int virtualKey)
{
    TrackedKey key;
    if (CurrentKeySource() != KeySource::Events || !TrackedKeyOf(virtualKey, &key))
        return IsKeyDownOrPressed(virtualKey);
    TakenStates(virtualKey) = TakeArrowStates(key);
    return TakenStates(virtualKey) != 0;
}

bool ArrowComboHeld(int virtualKey)
{
    const ComboKeys wanted = ReadArrowKeyCombo();
    if (CurrentKeySource() != KeySource::Events)
        return ComboMatches(wanted, {IsKeyDownNow(vk::kControl), IsKeyDownNow(vk::kMenu), IsKeyDownNow(vk::kShift)});
    uint32_t wantedBits = 0;
    if (wanted.control)
        wantedBits |= TrackedBit(TrackedKey::Control);
    if (wanted.alt)
        wantedBits |= TrackedBit(TrackedKey::Alt);
    if (wanted.shift)
        wantedBits |= TrackedBit(TrackedKey::Shift);
    // The taken states hold one bit for each modifier state, numbered as ModifierState numbers
    // them.
    return (TakenStates(virtualKey) & (uint32_t{1} << ModifierState(wantedBits))) != 0;
}

} // namespace

const ArrowKeyQuestions& ArrowKeyQuestionsOfThisDesktop()
{
    static const ArrowKeyQuestions questions{ArrowDownOrPressed, ArrowComboHeld};
    return questions;
}
