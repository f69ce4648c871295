// The program's own texts in English and German: 1..12, the one table both
// editions show and the Windows string resources are checked against, and
// blocks of ids beyond it that only one edition shows.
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

// The Linux edition's messages when a setting cannot be saved; not in the
// Windows string resources, hence a block of their own.
inline constexpr int kSaveHeadline = 101;
inline constexpr int kSaveNotOursText = 102;
inline constexpr int kSaveFailedText = 103;
inline constexpr int kSaveFirst = kSaveHeadline;
inline constexpr int kSaveLast = kSaveFailedText;

// The maker's web address, opened by the menu and the info dialog.
inline constexpr wchar_t kWebsiteUrl[] = L"https://www.orvane.example/";
} // namespace text

// The text with that id in that language; an empty text for any other id.
const wchar_t* LookUpText(TextLanguage language, int id);
