// Sonaro's icon and splash picture from the program's Qt resources.
#pragma once

#include <QIcon>
#include <QPixmap>

// Every size of the icon (16 to 256 pixels), so each surface picks a sharp
// one at any scale.
const QIcon& SonaroIcon();
// The icon with a cross over the speaker's sound, while the output is muted.
const QIcon& MutedSonaroIcon();
// The splash picture; its device pixel ratio says how large it is drawn.
QPixmap SplashPicture(qreal devicePixelRatio);
