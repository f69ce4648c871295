// The program's texts in English and German, the one table of them. Texts
// 1..12 are the ones both editions show (the Windows string resources are
// checked against them); texts from 101 on are the Linux edition's own
// dialogs and messages, which Windows keeps in its dialog templates.
#pragma once

enum class TextLanguage { English, German };

namespace text {
inline constexpr int kLanguageName = 1;
inline constexpr int kVolumeLabel = 2;   // a printf format with the level
inline constexpr int kMenuSettings = 3;
inline constexpr int kMenuLevel = 4;     // a printf format with the level
inline constexpr int kMenuInfo = 5;
inline constexpr int kMenuWebsite = 6;
inline constexpr int kMenuExit = 7;
inline constexpr int kRunningHeadline = 8;
inline constexpr int kRunningText = 9;
inline constexpr int kStoreHeadline = 10;
inline constexpr int kStoreText = 11;
inline constexpr int kTermsUrl = 12;
inline constexpr int kFirst = kLanguageName;
inline constexpr int kLast = kTermsUrl;

// The Linux edition's own texts.
inline constexpr int kStoreFileText = 101; // the option file, where Windows says "registry"
inline constexpr int kSettingsTitle = 102;
inline constexpr int kSettingsIntro = 103;
inline constexpr int kSettingsGeneral = 104;
inline constexpr int kSettingsGeneralText = 105;
inline constexpr int kSettingsWheel = 106;
inline constexpr int kSettingsArrows = 107;
inline constexpr int kSettingsHotkeys = 108;
inline constexpr int kSettingsHotkeysText = 109;
inline constexpr int kKeyCtrl = 110;
inline constexpr int kKeyAlt = 111;
inline constexpr int kKeyShift = 112;
inline constexpr int kSettingsMisc = 113;
inline constexpr int kSettingsAutostart = 114;
inline constexpr int kSettingsNotify = 115;
inline constexpr int kLanguageLink = 116; // also the language dialog's title
inline constexpr int kButtonOk = 117;
inline constexpr int kButtonCancel = 118;
inline constexpr int kInfoTerms = 119;
inline constexpr int kInfoCredit = 120;
inline constexpr int kLanguagePrompt = 121; // %1: the application's full name
inline constexpr int kLanguageNote = 122;
inline constexpr int kWheelNoInputAccess = 123;
inline constexpr int kWheelNoInputDevices = 124;
inline constexpr int kCrashStopped = 125;
inline constexpr int kCrashReportSavedIn = 126; // followed by the report's folder
inline constexpr int kCrashReportNotSaved = 127;
inline constexpr int kLinuxFirst = kStoreFileText;
inline constexpr int kLinuxLast = kCrashReportNotSaved;

// The Linux edition's messages when a setting cannot be saved.
inline constexpr int kSaveHeadline = 130;
inline constexpr int kSaveNotOursText = 131;
inline constexpr int kSaveFailedText = 132;
inline constexpr int kSaveFirst = kSaveHeadline;
inline constexpr int kSaveLast = kSaveFailedText;

// The Linux edition's word for a muted sink, shown beside the level.
inline constexpr int kMuted = 150;
inline constexpr int kMuteFirst = kMuted;
inline constexpr int kMuteLast = kMuted;

// The Linux edition's gestures beyond the wheel with the combination.
inline constexpr int kSettingsWheelOverIcon = 160;
inline constexpr int kMenuMute = 161;
inline constexpr int kSettingsAppWheel = 162;
// Beside that box when the combination holds Shift already.
inline constexpr int kAppWheelOffNote = 163;
// The popup over a window whose process plays nothing.
inline constexpr int kAppNoSound = 164;
inline constexpr int kGestureFirst = kSettingsWheelOverIcon;
inline constexpr int kGestureLast = kAppNoSound;

// The maker's web address, opened by the menu and the info dialog.
inline constexpr wchar_t kWebsiteUrl[] = L"https://www.orvane.example/";
} // namespace text

// The text with that id in that language; an empty text for any other id.
const wchar_t* LookUpText(TextLanguage language, int id);
