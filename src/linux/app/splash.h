// The splash: the 400 x 180 picture centred on the primary screen, gone
// 1.5 seconds after it is shown.
#pragma once

// Shows the splash and deletes it by itself.
void ShowSplash();
