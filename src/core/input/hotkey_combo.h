// The exact Ctrl/Alt/Shift combination the options demand.
#pragma once

// True when each of Ctrl, Alt and Shift is physically down exactly when its
// option (read with the caller's default) is set.
bool IsHotkeyComboDown(int defaultControl, int defaultAlt, int defaultShift);
