#include "core/input/arrow_keys.h"

#include "core/input/hotkey_combo.h"
#include "core/input/key_state.h"
#include "core/input/virtual_keys.h"
#include "core/settings/option_names.h"
#include "core/settings/options.h"
#include "core/volume/volume_control.h"

uint32_t g_lastUpTick = 0;
uint32_t g_lastDownTick = 0;

namespace {

constexpr uint32_t kMinIntervalMs = 100;
// The arrow keys' combination when the options name none.
constexpr int kDefaultControl = 0;
constexpr int kDefaultAlt = 0;
constexpr int kDefaultShift = 0;

enum class KeyResult { Done, EndTick };

// One key's block: a press outside its interval, with the trigger on,
// restarts the interval and then steps if the combination holds. A failed
// combination ends the whole tick.
KeyResult PollKey(const ArrowKeyQuestions& questions, int virtualKey, uint32_t& lastTick, bool up)
{
    if (!questions.downOrPressed(virtualKey))
        return KeyResult::Done;
    // Unsigned difference: the counter's wrap after 49.7 days changes nothing.
    if (TickCountMs() - lastTick <= kMinIntervalMs)
        return KeyResult::Done;
    if (!ReadOptionBOOL(opt::kTriggerArrowKeys, 0))
        return KeyResult::Done;
    lastTick = TickCountMs();
    if (!questions.comboHeld(virtualKey))
        return KeyResult::EndTick;
    StepVolume(up);
    return KeyResult::Done;
}

} // namespace

void PollArrowKeysWith(const ArrowKeyQuestions& questions)
{
    if (PollKey(questions, vk::kUp, g_lastUpTick, true) == KeyResult::EndTick)
        return;
    PollKey(questions, vk::kDown, g_lastDownTick, false);
}

void PollArrowKeys()
{
    const ArrowKeyQuestions atTheTick{
        IsKeyDownOrPressed, [](int) { return IsHotkeyComboDown(kDefaultControl, kDefaultAlt, kDefaultShift); }};
    PollArrowKeysWith(atTheTick);
}

ComboKeys ReadArrowKeyCombo()
{
    return ReadHotkeyCombo(kDefaultControl, kDefaultAlt, kDefaultShift);
}
