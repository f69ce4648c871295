// `sonaro --step up|down`: one step for a compositor's key or button binding.
#pragma once

// Hands the step to the running copy over the session bus, so that copy
// announces it; without a running copy, steps here. 0 when the step was made.
// Needs a QCoreApplication.
int RunStepCommand(bool up);
