// Sizes, colours and periods of the volume feedback, in one place. Lengths
// are Qt's device-independent pixels, so they grow with the screen's scale.
#pragma once

#include <QColor>

namespace feedback {
// The popup: 161 x 28 dialog units of the Windows template at 96 dpi.
inline constexpr int kTrailerWidth = 242;
inline constexpr int kTrailerHeight = 46;
inline constexpr int kTrailerRightMargin = 10;
inline constexpr int kTrailerBottomMargin = 40;
// Between the popup and an open tray menu it moves out of the way of.
inline constexpr int kTrailerMenuGap = 4;
inline constexpr int kTrailerIconX = 6;
inline constexpr int kTrailerIconY = 7;
inline constexpr int kTrailerIconSize = 32;
inline constexpr int kTrailerTextX = 48;
inline constexpr int kTrailerTextY = 4;
inline constexpr int kTrailerTextHeight = 18;
inline constexpr int kTrailerBarY = 24;
inline constexpr int kTrailerBarWidth = 188;
inline constexpr int kTrailerBarHeight = 16;
// Room around the panel for the drop shadow where a compositor draws it.
inline constexpr int kTrailerShadow = 10;

inline const QColor kTrailerBackground{60, 100, 153};
inline const QColor kTrailerText{255, 255, 255};
inline const QColor kTrailerBorder{24, 44, 76};
inline const QColor kBarFrame{188, 188, 188};
inline const QColor kBarTrack{230, 230, 230};
inline const QColor kBarFillLight{114, 214, 96};
inline const QColor kBarFillDark{6, 176, 37};

inline constexpr int kTrailerFadeInMs = 50;
inline constexpr int kTrailerFadeOutMs = 100;
inline constexpr unsigned kShowTrailerMsDefault = 1000;

inline constexpr int kNotificationBarCells = 50;
inline constexpr int kMenuBarCells = 28;

// Used as the popup's window title: screen readers and automation find it.
inline constexpr char kTrailerTitle[] = "Sonaro Volume";
} // namespace feedback
