// The arrow-key trigger, polled by the main window every 100 ms.
#pragma once

void PollArrowKeys();
