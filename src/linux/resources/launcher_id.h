// The launcher's id: its file name without ".desktop"
// (share/applications/org.orvane.Sonaro.desktop), which the software-centre
// metadata names too. Notifications carry it so servers find the icon and name.
#pragma once

inline constexpr char kLauncherId[] = "org.orvane.Sonaro";
