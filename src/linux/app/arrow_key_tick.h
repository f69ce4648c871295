// The arrow keys' 100 ms tick. It runs only while "TriggerArrowKeys" is on:
// with the trigger off no tick could ever step, so the program sleeps until
// something happens. The option file is watched, so a change counts at once.
#pragma once

// Needs the QCoreApplication; call once.
void StartArrowKeyTick();
