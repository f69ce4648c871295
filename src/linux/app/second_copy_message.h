// What a second start shows before it ends: strings 8 and 9 under the title
// "Orvane Sonaro".
#pragma once

#include "core/texts/texts.h"

// Returns once the user has closed the message. Needs the QApplication.
void ShowSecondCopyMessage(TextLanguage language);
