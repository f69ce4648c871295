// Window messages, commands and timer ids of Sonaro's windows. A timer id
// belongs to its window: the main window's 4003 and the trailer's 4003 differ.
#pragma once

// Main window
constexpr unsigned kTrayIconMessage = 4500;
constexpr unsigned kTrayIconId = 1;
// Posted by the volume thread after it made steps, and by the main thread's
// mixer when the system tells of a change: check the level at once.
constexpr unsigned kVolumeSteppedMessage = 4501;
// Posted by the hook thread when the option store changed.
constexpr unsigned kOptionsChangedMessage = 4502;
// Posted by the volume thread after it stepped the application under the
// pointer: take the result and show it.
constexpr unsigned kAppSteppedMessage = 4510;
constexpr int kCmdCancel = 2;
constexpr int kCmdExit = 8;
constexpr int kCmdSettings = 132;
constexpr int kCmdInfo = 133;
constexpr int kCmdWebsite = 134;
constexpr int kCmdMute = 135;
constexpr unsigned kTimerMonitor = 4002;
constexpr unsigned kTimerSplash = 4003;
constexpr unsigned kTimerArrowKeys = 4004;
// Now and then the icon's place is asked again, as other icons come and go:
// rarely, since every tick wakes the processor and the pointer on the icon
// asks anyway. Also once shortly after the taskbar was re-created.
constexpr unsigned kTimerIconPlace = 4005;
constexpr unsigned kIconPlacePeriodMs = 60000;
constexpr unsigned kIconPlaceAfterTaskbarMs = 1000;
constexpr unsigned kMonitorPeriodMs = 100;
constexpr unsigned kSplashPeriodMs = 1500;
constexpr unsigned kArrowKeysPeriodMs = 100;

// Trailer window
constexpr unsigned kTimerTrailerRefresh = 4001;
constexpr unsigned kTimerTrailerHide = 4003;
constexpr unsigned kTrailerRefreshMs = 50;

// Settings dialog
constexpr unsigned kTimerSettingsProgress = 4001;
constexpr unsigned kSettingsProgressMs = 100;
